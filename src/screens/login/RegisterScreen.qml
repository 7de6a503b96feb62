import QtQuick
import Korvane.Screens.Login

AccountForm {
    id: screen

    required property RegisterScreenController controller

    heading: qsTr("Inscription")
    subtitle: qsTr("Créez votre compte pour accéder aux examens")
    actionLabel: qsTr("S'inscrire")
    linkLabel: qsTr("Déjà un compte ? Se connecter")
    withName: true
    busy: screen.controller.busy
    onNameEdited: text => screen.controller.name = text
    onEmailEdited: text => screen.controller.email = text
    onPasswordEdited: text => screen.controller.password = text
    onSubmitted: screen.controller.submit()
    onLinkClicked: screen.controller.backToLogin()
}
