"""The road through the client's screens, in the order a student takes it, acted through AT-SPI only."""

DEMO_EMAIL = "eleve@korvane.test"
DEMO_PASSWORD = "korvane-demo"

BUTTON = "push button"


def sign_in_and_registration(walker, log):
    walker.wait_node(BUTTON, "Se Connecter")
    walker.check_screen("sign-in")

    # The link's own action must open the registration form, as a click does.
    walker.press(BUTTON, "Pas de compte ? Créer un compte")
    walker.wait_node(BUTTON, "S'inscrire")
    walker.wait_node("text", "Nom Complet")
    walker.check_screen("registration")

    walker.press(BUTTON, "Déjà un compte ? Se connecter", exact=False)
    walker.wait_node(BUTTON, "Se Connecter")

    walker.type_into("text", "Email", DEMO_EMAIL)
    walker.type_into("password text", "", DEMO_PASSWORD)
    walker.press(BUTTON, "Se Connecter")


def in_dialog(walker, role, name):
    """The node of that name inside a dialog (a dialog's "Fermer", not the window's)."""
    def predicate(nodes):
        for node in nodes:
            if node.role == role and node.name == name and " / dialog[" in " / " + node.path:
                return node
        return None
    return walker.wait_for('%s "%s" in a dialog' % (role, name), predicate)


def close_dialog(walker):
    walker.act(in_dialog(walker, BUTTON, "Fermer"))
    walker.wait_for("the dialog to close", lambda nodes: not any(n.role == "dialog" for n in nodes))


def hub_and_dialogs(walker, log):
    walker.wait_node(BUTTON, "Evaluations")
    walker.wait_node(BUTTON, "Profil :", exact=False)
    walker.check_screen("hub")

    walker.press(BUTTON, "Profil :", exact=False)
    in_dialog(walker, BUTTON, "Fermer")
    walker.check_screen("profile dialog")
    close_dialog(walker)

    walker.press(BUTTON, "Parametres")
    walker.wait_node(BUTTON, "Mises a jour", exact=False)
    walker.check_screen("settings dialog")
    close_dialog(walker)


def evaluations_and_guidelines(walker, log):
    walker.press(BUTTON, "Evaluations")
    walker.wait_node(BUTTON, "Actualiser")
    # A row per exam once the list has come: its name is the exam's title and its state.
    walker.wait_node(BUTTON, ", Disponible", exact=False)
    walker.check_screen("evaluations")

    walker.press(BUTTON, ", Disponible", exact=False)
    walker.wait_node(BUTTON, "Annuler")
    walker.check_screen("start guidelines dialog")
    walker.press(BUTTON, "Annuler")
    walker.wait_gone(BUTTON, "Annuler")


def run(walker, log):
    sign_in_and_registration(walker, log)
    hub_and_dialogs(walker, log)
    evaluations_and_guidelines(walker, log)
