import QtQuick
import Korvane.Screens.Login

AccountForm {
    id: screen

    required property LoginScreenController controller

    heading: "Bienvenue"
    subtitle: "Connectez-vous pour accéder à vos examens"
    actionLabel: "Se Connecter"
    linkLabel: "Pas de compte ? Créer un compte"
    busy: screen.controller.busy
    onEmailEdited: text => screen.controller.email = text
    onPasswordEdited: text => screen.controller.password = text
    onSubmitted: screen.controller.submit()
    onLinkClicked: screen.controller.openRegistration()
}
