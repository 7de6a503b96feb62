import QtQuick

AccountForm {
    heading: "Inscription"
    subtitle: "Créez votre compte pour accéder aux examens"
    actionLabel: "S'inscrire"
    linkLabel: "Déjà un compte ? Se connecter"
    withName: true
    onLinkClicked: controller.backToLogin()
}
