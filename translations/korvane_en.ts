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
    <name>BoundedJson</name>
    <message>
        <source>plus de %1 Mio de JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON imbriqué sur plus de %1 niveaux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON mal formé</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChoiceCard</name>
    <message>
        <source>sélectionné</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodeBlock</name>
    <message>
        <source>CODE</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodingWidget</name>
    <message>
        <source>Code %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab indente. Échap puis Tab pour quitter l&apos;éditeur.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CorrectionCard</name>
    <message>
        <source>Commentaire</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CorrectionCards</name>
    <message>
        <source>Correcte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partiellement correcte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrecte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Aucune reponse)</source>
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
    <name>DisplayFormat</name>
    <message>
        <source>Duree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1h%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExamAnswerView</name>
    <message>
        <source>Question %1 sur %2 : %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réponse à la question %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExamDialogs</name>
    <message>
        <source>OK</source>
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
    <message>
        <source>J&apos;accepte et je commence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disponible dans %1 secondes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>J&apos;accepte et je commence sera disponible dans %1 secondes.</source>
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
    <name>ExamResultsScreen</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resultats</source>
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
    <name>FriendlyError</name>
    <message>
        <source>Service momentanément indisponible.

Vos réponses ont été sauvegardées localement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de charger les donnees.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de se connecter au serveur.

Vérifiez votre connexion internet ou réessayez plus tard.
(Le serveur est peut-être en maintenance)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service indisponible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service momentanément indisponible.</source>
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
    <name>HttpClient</name>
    <message>
        <source>plus de %1 Mio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Délai dépassé : le serveur n&apos;a pas répondu en %1 secondes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HubValues</name>
    <message>
        <source>Votre classe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Etudiant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non renseigne</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acces direct a %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salle securisee et acces direct a vos sessions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indisponible</source>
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
    <name>ProfileInUse</name>
    <message>
        <source>Korvane est déjà ouvert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korvane est déjà ouvert sur ce profil. Fermez l&apos;autre fenêtre de Korvane avant d&apos;en ouvrir une nouvelle.</source>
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
    <name>QuestionAnswerView</name>
    <message>
        <source>Réponse</source>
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
    <name>ResponseBody</name>
    <message>
        <source>octets invalides en %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réponse du serveur illisible (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultsEmptyState</name>
    <message>
        <source>Aucune donnee disponible</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultsOverviewCard</name>
    <message>
        <source>Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score final %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score final</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultsValues</name>
    <message>
        <source>Chargement des resultats en cours...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La correction est en cours pour cet examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La publication des resultats est en attente.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Une erreur est survenue pendant la correction.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucune donnee disponible pour cette soumission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excellente maitrise des notions evaluees.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tres bon resultat sur cet examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bon resultat avec quelques points a revoir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resultat correct. Des revisions restent utiles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Des revisions sont recommandees avant la prochaine evaluation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Examen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En attente de validation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur de correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correction en cours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScenarioWidget</name>
    <message>
        <source>SCÉNARIO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réponse</source>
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
    <message>
        <source>Se déconnecter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortAnswerWidget</name>
    <message>
        <source>Tapez votre réponse ici...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réponse</source>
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
    <name>StudentHubScreen</name>
    <message>
        <source>Korvane - Student Hub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tableau de bord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bonjour, %1</source>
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
    <name>UpdateDecision</name>
    <message>
        <source>Application a jour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 disponible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Une mise a jour est disponible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL invalide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lien de mise à jour non sécurisé (HTTPS requis).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intégrité indisponible: SHA-256 invalide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Une erreur est survenue ! (Windows)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Windows installer signature verification failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only HTTPS download URLs are allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid SHA-256 hash format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid installer content type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create a folder in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not restrict %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded installer is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installer integrity verification failed (SHA-256 mismatch)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not make %1 read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authenticode signatures can only be checked on Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the check did not finish within %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer can only be started on Windows; it was kept at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer did not start within %1 seconds; it was kept at %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ce n&apos;est pas un programme Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fichier endommagé</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>aucune ressource de version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ressource de version invalide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version de l&apos;application illisible (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version de l&apos;installateur illisible (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version de l&apos;installateur refusée (%1 n&apos;est pas plus récente que %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the signer %1 is neither a name with CN (&quot;CN=…, O=…&quot;) nor a SHA-1 or SHA-256 thumbprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PowerShell did not report the signer certificate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected signer identity (%1)</source>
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
<context>
    <name>korvane::AccountFormController</name>
    <message>
        <source>Veuillez remplir tous les champs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur de connexion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::ExamGuidelinesController</name>
    <message>
        <source>Ne quittez pas Korvane pendant toute l’évaluation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ne réduisez pas la fenêtre et ne quittez pas le mode plein écran.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N’essayez pas de faire de capture d’écran.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Branchez votre PC au secteur.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activez le mode Ne pas déranger.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1re violation : avertissement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2e violation : arrêt immédiat de l’examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>J&apos;accepte et je commence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>J&apos;accepte et je commence (%1s)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::ExamHandIn</name>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soumission invalide. Réessayez depuis l&apos;accueil.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur de soumission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soumis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Votre examen a ete soumis avec succes.
Merci pour votre participation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temps ecoule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soumission de l&apos;examen en cours...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter l&apos;examen ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Votre examen sera termine et vous ne pourrez pas revenir en arriere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur de finalisation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Examen déjà remis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soumission incomplète</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Votre examen avait déjà été remis lors d&apos;une tentative précédente, avec vos réponses telles qu&apos;elles étaient à ce moment-là.

Les réponses données depuis n&apos;ont pas été enregistrées par le serveur ; elles restent sauvegardées sur cet ordinateur. Prévenez votre surveillant.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le serveur n&apos;a pas enregistré toutes vos réponses.

Elles restent sauvegardées sur cet ordinateur. Prévenez votre surveillant.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrer une copie de secours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copie de secours enregistrée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vos réponses ont été enregistrées, scellées pour l&apos;établissement, dans :
%1

Remettez ce fichier à votre surveillant.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copie de secours impossible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La copie de secours n&apos;a pas pu être enregistrée : %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Où enregistrer la copie ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choisissez une clé USB pour remettre la copie à votre surveillant, ou le dossier Documents de cet ordinateur.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::ExamRescue</name>
    <message>
        <source>la copie n&apos;a pas pu être scellée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::ExamResultsScreenState</name>
    <message>
        <source>Erreur de chargement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retour</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::ExamScreenState</name>
    <message>
        <source>Vos réponses ne peuvent pas être enregistrées sur cet ordinateur : ne fermez pas l&apos;application avant d&apos;avoir soumis l&apos;examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progression: %1/%2 • Restantes: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veuillez répondre à la question avant de continuer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veuillez modifier le code par défaut pour répondre.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veuillez associer au moins un élément.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrement…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réponses enregistrées sur cet ordinateur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Réponses envoyées au serveur à %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hors ligne : réponses conservées sur cet ordinateur</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::ForcedUpdateDialogController</name>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La version %1 est prête</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Une nouvelle version est prête</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version actuelle : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::HomeScreenController</name>
    <message>
        <source>Examen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Termine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En cours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restreint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouverture de l evaluation en cours...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronisation des evaluations en cours...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucune evaluation disponible pour le moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 evaluation disponible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 evaluations disponibles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur de connexion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identifiant d&apos;examen invalide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profil etudiant incomplet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible de rejoindre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aucune soumission trouvée pour cet examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::IntegrityMonitor</name>
    <message>
        <source>Tentative de capture d&apos;écran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ecrans multiples detectes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veuillez deconnecter les ecrans externes pour continuer l&apos;examen.
L&apos;application doit etre utilisee sur un seul ecran.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>J&apos;ai deconnecte les ecrans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perte de focus détectée (Application en arrière-plan)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perte de focus détectée (Application différente active)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sortie du mode plein écran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fenêtre minimisée</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perte de focus (Switch application)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tentative de capture d&apos;écran (Win+Shift+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Violation detectee : %1.

Ceci est votre premier avertissement. Une autre violation entrainera l&apos;arret immediat de l&apos;examen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Je comprends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Examen termine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconde violation detectee : %1.

Votre examen a ete termine pour non-respect des regles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quitter l&apos;examen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>violations déjà signalées</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Écran supplémentaire connecté pendant l&apos;examen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korvane::StudentHubController</name>
    <message>
        <source>Cours et Exos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ressources, revision et exercices de classe.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bientot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendus, consignes et livrables.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ressources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparation libre et repetition des parcours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronisation du workspace en cours...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bienvenue sur votre espace Korvane - Student Hub By Melvora x Maroc Dastrel Campus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Campus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Impossible d ouvrir votre client mail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 indisponible pour le moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verification impossible pour le moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déconnexion impossible pour le moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Déconnexion impossible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Des réponses d&apos;un examen n&apos;ont pas encore été envoyées au serveur. Reprenez l&apos;examen pour les envoyer avant de vous déconnecter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se déconnecter ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vous devrez vous reconnecter pour accéder à vos examens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se déconnecter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
