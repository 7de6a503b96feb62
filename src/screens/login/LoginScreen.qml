import QtQuick

AccountForm {
    heading: "Bienvenue"
    subtitle: "Connectez-vous pour accéder à vos examens"
    actionLabel: "Se Connecter"
    linkLabel: "Pas de compte ? Créer un compte"
    onLinkClicked: controller.openRegistration()
}
