import QtQuick
import Korvane.Screens.Login

AccountForm {
    id: screen

    required property LoginScreenController controller

    heading: qsTr("Bienvenue")
    subtitle: qsTr("Connectez-vous pour accéder à vos examens")
    actionLabel: qsTr("Se Connecter")
    linkLabel: qsTr("Pas de compte ? Créer un compte")
    busy: screen.controller.busy
    onEmailEdited: text => screen.controller.email = text
    onPasswordEdited: text => screen.controller.password = text
    onSubmitted: screen.controller.submit()
    onLinkClicked: screen.controller.openRegistration()
}
