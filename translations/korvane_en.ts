<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>AccountForm</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nom Complet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodingWidget</name>
    <message>
        <source>Code %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomTitleBar</name>
    <message>
        <source>Korvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réduire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agrandir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogHero</name>
    <message>
        <source>Fermer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExamGuidelinesDialog</name>
    <message>
        <source>Avant de commencer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quelques rappels essentiels avant d entrer dans la salle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A éviter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conséquences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExamHeader</name>
    <message>
        <source>Progression de l&apos;examen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExamListPanel</name>
    <message>
        <source>Aucune evaluation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExamNavigationBar</name>
    <message>
        <source>Question Suivante</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminer l&apos;Examen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ForcedUpdateDialog</name>
    <message>
        <source>Mise à jour disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mettre à jour maintenant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer l&apos;application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Téléchargement de la mise à jour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Téléchargement...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvalidExamPayloadScreen</name>
    <message>
        <source>Retour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de démarrer cet examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Les données reçues sont incomplètes. Retournez à l&apos;accueil et réessayez.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retour à l&apos;accueil</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvalidQuestionWidget</name>
    <message>
        <source>Question indisponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le contenu de cette question est invalide. Vous pouvez continuer l&apos;examen.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Bienvenue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connectez-vous pour accéder à vos examens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se Connecter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pas de compte ? Créer un compte</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatchingWidget</name>
    <message>
        <source>Élément</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correspondance</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OfflineOverlay</name>
    <message>
        <source>Connexion Perdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tentative de reconnexion au serveur...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileDialog</name>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En attente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En cours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informations</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileInUseWindow</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuitExamButton</name>
    <message>
        <source>Quitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter l&apos;examen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegisterScreen</name>
    <message>
        <source>Inscription</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Créez votre compte pour accéder aux examens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&apos;inscrire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déjà un compte ? Se connecter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScenarioWidget</name>
    <message>
        <source>SCÉNARIO</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsAction</name>
    <message>
        <source>%1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mises a jour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contacter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortAnswerWidget</name>
    <message>
        <source>Tapez votre réponse ici...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartingScreen</name>
    <message>
        <source>Korvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudentHubScreen</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimerBadge</name>
    <message>
        <source>Temps restant %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TracingWidget</name>
    <message>
        <source>TRAÇAGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quelle est la sortie de ce code ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkspaceBanner</name>
    <message>
        <source>Retour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actualiser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkspaceHero</name>
    <message>
        <source>Bonjour, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profil : %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parametres</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
