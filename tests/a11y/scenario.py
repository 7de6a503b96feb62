"""The road through the client's screens, in the order a student takes it, acted through AT-SPI only."""

import json
import os
import time

DEMO_EMAIL = "eleve@korvane.test"
DEMO_PASSWORD = "korvane-demo"

BUTTON = "push button"


def sign_in_and_registration(walker, log, session):
    walker.wait_node(BUTTON, "Se Connecter")
    # Each screen is a panel named by its title: a screen reader says it as the focus comes in.
    walker.wait_node("panel", "Bienvenue")
    walker.check_screen("sign-in")
    walker.tab_walk("sign-in")

    # The link's own action must open the registration form, as a click does.
    walker.press(BUTTON, "Pas de compte ? Créer un compte")
    walker.wait_node(BUTTON, "S'inscrire")
    walker.wait_node("text", "Nom Complet")
    walker.wait_node("panel", "Inscription")
    walker.check_screen("registration")
    walker.tab_walk("registration")

    walker.press(BUTTON, "Déjà un compte ? Se connecter", exact=False)
    walker.wait_node(BUTTON, "Se Connecter")

    heard = walker.listen("object:text-changed")
    walker.type_into("text", "Email", DEMO_EMAIL)
    walker.type_into("password text", "Mot de passe", DEMO_PASSWORD)
    # Any program on the accessibility bus can read a field's text: a password field gives the dots
    # it shows, one for each character typed, and never what was typed.
    field = walker.wait_node("password text", "Mot de passe").accessible.queryText()
    deadline = time.monotonic() + 10
    while field.characterCount < len(DEMO_PASSWORD) and time.monotonic() < deadline:
        time.sleep(0.1)
    read = field.getText(0, -1)
    if DEMO_PASSWORD in read or read != "\u2022" * len(DEMO_PASSWORD):
        walker.offences.append("sign-in: the password field gives AT-SPI clients something else than one dot "
                               "per character typed (%d characters)" % len(read))
    started = time.monotonic()
    password_stays_in_its_field(walker, session, heard)
    log("sign-in: %d editable-text writes sent to the password field in %.1f s" % (
        len(WRITES), time.monotonic() - started))
    walker.press(BUTTON, "Se Connecter")


EDITABLE_TEXT = "org.a11y.atspi.EditableText"
# Every write AT-SPI has, as a program sends it to a field whether the field offers editable text
# or not: an empty insert, a character inserted, a deletion, a cut, a copy then a paste, new contents.
WRITES = (
    ("InsertText", "(isi)", (0, "", 0)),
    ("InsertText", "(isi)", (3, "X", 1)),
    ("DeleteText", "(ii)", (0, 2)),
    ("CutText", "(ii)", (0, 3)),
    ("CopyText", "(ii)", (0, 4)),
    ("PasteText", "(i)", (0,)),
    ("SetTextContents", "(s)", ("nouveau",)),
)


def password_stays_in_its_field(walker, session, heard):
    """No program on the accessibility bus changes what the password field holds, nor gets the
    password out of it through an event or the clipboard; the client's own sign-in form (through the
    test driver) is the witness, not what the field reads out."""
    def form():
        return json.loads(session.ask("form", "form"))

    def told(what):
        walker.pump(0.3)
        for event in heard:
            if DEMO_PASSWORD in str(event[4]):
                walker.offences.append("sign-in: %s brought %s on a %s carrying the password" % (
                    what, event[0], event[1]))
        del heard[:]

    told("typing the password")
    field = walker.wait_node("password text", "Mot de passe")
    for method, signature, arguments in WRITES:
        call = "%s%r on the password field" % (method, arguments)
        walker.call(field, EDITABLE_TEXT, method, signature, arguments)
        told(call)
        held = form()["password"]
        if held != DEMO_PASSWORD:
            walker.offences.append("sign-in: after %s the form no longer holds the password typed "
                                   "(%d characters, %d now)" % (call, len(DEMO_PASSWORD), len(held)))
    # The clipboard, pasted where it can be read: whatever the copy and the cut put in it, never the password.
    email = walker.wait_node("text", "Email")
    walker.call(email, EDITABLE_TEXT, "PasteText", "(i)", (0,))
    told("PasteText on the e-mail field")
    if DEMO_PASSWORD in form()["email"]:
        walker.offences.append("sign-in: copying or cutting from the password field put the password in the clipboard")
    # A field that shows its text takes the write, and the change is heard: the listening above hears.
    walker.call(email, EDITABLE_TEXT, "SetTextContents", "(s)", (DEMO_EMAIL,))
    walker.pump(0.3)
    if not any(event[4] == DEMO_EMAIL for event in heard):
        walker.offences.append("sign-in: no text-changed event heard for the e-mail field set over AT-SPI: "
                               "the password field's events cannot be judged (heard: %r)" % (heard,))
    walker.stop_listening()
    if form() != {"email": DEMO_EMAIL, "password": DEMO_PASSWORD}:
        walker.offences.append("sign-in: the form holds something else than what was typed after the AT-SPI writes")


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
    walker.wait_node("panel", "Tableau de bord")
    walker.check_screen("hub")
    walker.tab_walk("hub")

    walker.press(BUTTON, "Profil :", exact=False)
    in_dialog(walker, BUTTON, "Fermer")
    walker.check_screen("profile dialog")
    walker.tab_walk("profile dialog", dialog=True)
    close_dialog(walker)

    walker.press(BUTTON, "Parametres")
    walker.wait_node(BUTTON, "Mises a jour", exact=False)
    walker.check_screen("settings dialog")
    walker.tab_walk("settings dialog", dialog=True)
    close_dialog(walker)


def evaluations_and_guidelines(walker, log):
    walker.press(BUTTON, "Evaluations")
    walker.wait_node(BUTTON, "Actualiser")
    # A row per exam once the list has come: its name is the exam's title and its state.
    walker.wait_node(BUTTON, ", Disponible", exact=False)
    walker.wait_node("panel", "Evaluations")
    walker.check_screen("evaluations")
    walker.tab_walk("evaluations")

    walker.press(BUTTON, ", Disponible", exact=False)
    walker.wait_node(BUTTON, "Annuler")
    nodes = walker.check_screen("start guidelines dialog")
    # The rules are in the tree in full from the start, whatever the typewriter shows yet.
    labels = {n.name for n in nodes if n.role == "label"}
    for rule in ("Ne quittez pas Korvane pendant toute l’évaluation.", "2e violation : arrêt immédiat de l’examen."):
        if rule not in labels:
            walker.offences.append('start guidelines dialog: the rule "%s" is not in the tree' % rule)
    walker.tab_walk("start guidelines dialog", dialog=True)
    walker.press(BUTTON, "Annuler")
    walker.wait_gone(BUTTON, "Annuler")


NEXT = "Question Suivante"
FINISH = "Terminer l'Examen"


def question_kind(nodes):
    """What a student would call the question shown, read from the tree alone."""
    names = {(n.role, n.name) for n in nodes}
    roles = {n.role for n in nodes}
    if ("label", "TRAÇAGE") in names:
        return "tracing"
    if ("label", "SCÉNARIO") in names:
        return "scenario"
    if "combo box" in roles:
        return "matching"
    if any(role == "text" and name.startswith("Code ") for role, name in names):
        return "coding or debugging"
    if ("radio button", "Vrai") in names or ("radio button", "Faux") in names:
        return "true or false"
    if "radio button" in roles:
        return "multiple choice"
    if "text" in roles:
        return "short answer or fill in the blank"
    return "unknown"


def question_signature(nodes):
    """The question's own nodes: not the clock, nor the progress line that the answer itself moves."""
    return [(n.role, n.name) for n in nodes
            if not n.name.startswith(("Temps restant", "Progression")) and n.role != "progress bar"]


def answer(walker, kind, nodes):
    """Answers the shown question the way an assistive technology can: an action, or key strokes."""
    def first(role, prefix=""):
        return next((n for n in nodes if n.role == role and n.name.startswith(prefix)), None)

    if kind in ("tracing", "true or false", "multiple choice", "scenario") and first("radio button"):
        choice = first("radio button")
        walker.act(choice)
        walker.wait_for('"%s" checked' % choice.name, lambda now: any(
            n.role == "radio button" and n.name == choice.name and n.states["checked"] for n in now))
    elif kind == "matching":
        # Pressing the selector opens its list; pressing an entry picks it, as clicks do.
        selector = first("combo box")
        walker.act(selector)
        entry = walker.wait_for("the entries of %s" % selector.label(), lambda now: next(
            (n for n in now if n.role == "list item"), None))
        walker.check_screen("matching, list open")
        walker.act(entry)
        walker.wait_for("the list of %s to close" % selector.label(), lambda now: not any(
            n.role == "list item" for n in now))
    elif kind == "coding or debugging":
        walker.type_into("text", first("text", "Code ").name, "#")
    elif first("text"):
        walker.type_into("text", first("text").name, "42")


def take_exam(walker, log, title):
    walker.press(BUTTON, title + ", ", exact=False)
    walker.wait_node(BUTTON, "Annuler")
    # The start button keeps its name while its label counts down; its description tells the wait
    # until it can be pressed.
    walker.act(walker.wait_for("the start button ready", lambda nodes: next(
        (n for n in nodes if n.role == BUTTON and n.name == "J'accepte et je commence" and not n.description), None)))
    answer_questions(walker, log, title.split(" :")[0])


def question_is_announced(walker, where, number, nodes):
    """A screen reader entering the answer hears the question's number and text, and every text field
    is named by the question it answers."""
    heading = "Question %d sur " % number
    if not any(n.name.startswith(heading) and " : " in n.name for n in nodes):
        walker.offences.append('%s: no node named "%s… : <question>" around the answer' % (where, heading))
    answer_name = "Réponse à la question %d" % number
    for node in nodes:
        if node.role == "text" and not node.name.endswith(answer_name):
            walker.offences.append('%s: text field named "%s", not by its question ("%s")' % (
                where, node.name, answer_name))


def answer_questions(walker, log, exam):
    seen = []
    for number in range(1, 30):
        nodes = walker.wait_for("a question", lambda now: now if any(
            n.role == BUTTON and n.name in (NEXT, FINISH) for n in now) else None)
        nodes = walker.settled()
        kind = question_kind(nodes)
        seen.append(kind)
        walker.check_screen("%s, question %d (%s)" % (exam, number, kind))
        question_is_announced(walker, "%s, question %d" % (exam, number), number, walker.settled())
        answer(walker, kind, walker.settled())
        before = question_signature(walker.settled())
        last = walker.find(BUTTON, FINISH)(walker.snapshot()) is not None
        walker.press(BUTTON, FINISH if last else NEXT)
        if last:
            break
        walker.wait_for("the question after question %d" % number,
                        lambda now: question_signature(now) != before and any(
                            n.role == BUTTON and n.name in (NEXT, FINISH) for n in now))
    log("%s: questions seen: %s" % (exam, ", ".join(seen)))
    walker.wait_node(BUTTON, "Terminer")
    walker.check_screen("%s, submitted dialog" % exam)
    walker.press(BUTTON, "Terminer")
    walker.wait_gone(BUTTON, "Terminer")


def exams(walker, log):
    take_exam(walker, log, "Algorithmique : les bases")
    walker.wait_node(BUTTON, "Actualiser")
    take_exam(walker, log, "Atelier Python : écrire et corriger du code")


# The seeded exams already taken: graded, pending correction, pending release, correction failed.
TAKEN = ("Bases de données : requêtes SQL", "Développement web : HTML et CSS", "Sécurité informatique",
         "Mathématiques discrètes")


def results(walker, log):
    for title in TAKEN:
        walker.press(BUTTON, title + ", Termine")
        # The results screen's banner has its own way back; the list's rows are gone.
        walker.wait_gone(BUTTON, title + ", Termine")
        walker.wait_node(BUTTON, "Retour")
        walker.wait_node("panel", "Resultats")
        walker.check_screen("results: " + title)
        walker.press(BUTTON, "Retour")
        walker.wait_node(BUTTON, title + ", Termine")


def update_dialog(walker, log, session):
    """A server that requires a newer client: the update dialog comes over everything at start."""
    # The dialog needs an installer to offer; this one is never fetched.
    installer = os.path.join(session.workdir, "KorvaneSetup.exe")
    with open(installer, "wb") as stand_in:
        stand_in.write(b"MZ" + bytes(4096))
    session.launch(["--require-update", "--latest-version", "9.0.0", "--installer", installer])
    walker.wait_node(BUTTON, "Mettre à jour maintenant")
    walker.check_screen("update dialog")
    walker.tab_walk("update dialog", dialog=True)
    walker.press(BUTTON, "Fermer l'application")
    walker.wait_for("the client to close", lambda nodes: session.client_exited())


def run(walker, log, session):
    sign_in_and_registration(walker, log, session)
    hub_and_dialogs(walker, log)
    evaluations_and_guidelines(walker, log)
    exams(walker, log)
    results(walker, log)
    update_dialog(walker, log, session)
