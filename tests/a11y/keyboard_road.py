"""The road a keyboard-only student takes, from sign-in to "Soumis", and what Orca must say on it.

Only keys act here (driver.key, driver.type, driver.tab_to, driver.activate); AT-SPI reads."""

import subprocess
import time

from a11y_walk import StepFailed
from scenario import DEMO_EMAIL, DEMO_PASSWORD, FINISH, NEXT, question_kind, question_signature

BUTTON = "push button"
TEXT_ROLES = ("text", "entry")

# What Orca must have said on each screen, beside the focused control's name at every stop. One
# table, to follow the screens' titles and the dialogs' messages where they change.
SAYS = {
    # Each screen's title, as its panel is entered.
    "sign-in": ["Bienvenue"],
    "hub": ["Tableau de bord"],
    "evaluations": ["Evaluations"],
    # Its title, the rules, and once when it opens how long the accept button waits.
    "rules dialog": ["Avant de commencer", "2e violation", "disponible dans"],
    # Each question: its number among them all (and its text, which the question's own table gives).
    "question": ["Question {number} sur {total}"],
    # Said once a choice is chosen (Orca's own word, in French).
    "chosen": ["sélectionné"],
    "submitted dialog": ["Soumis", "Votre examen a ete soumis avec succes"],
}

# The seeded exams a student can start, and how many questions each has: between them they hold
# every kind of question.
EXAMS = (
    ("Algorithmique : les bases", 6),
    ("Atelier Python : écrire et corriger du code", 6),
)


def focus_window(driver, session):
    """The client's window gets the X input focus once, as a window manager gives it to a new window."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(session.client.pid)],
                               capture_output=True, text=True)
        windows = found.stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=False)
            return
        time.sleep(0.3)
    raise StepFailed("the client showed no window")


def sign_in(driver, session):
    walker = driver.walker
    driver.enter("sign-in", SAYS["sign-in"])
    walker.wait_node(BUTTON, "Se Connecter")
    focus_window(driver, session)
    walker.settled()
    email = driver.tab_to('the field "Email"', driver.named("text", "Email"))
    driver.type(DEMO_EMAIL)
    password = driver.tab_to("the password field", lambda node: node.role == "password text")
    driver.type(DEMO_PASSWORD)
    typed = driver.text_of(email.accessible)
    if typed is not None and typed != DEMO_EMAIL:
        driver.offences.append('sign-in: the e-mail field holds "%s" after typing "%s"' % (typed, DEMO_EMAIL))
    if not password.description and not password.name:
        driver.offences.append("sign-in: the password field has neither a name nor a description")
    driver.tab_to('"Se Connecter"', driver.named(BUTTON, "Se Connecter"))
    driver.activate('"Se Connecter"', walker.find(BUTTON, "Evaluations"), then="hub", says=SAYS["hub"])


def to_evaluations(driver):
    walker = driver.walker
    walker.settled()
    driver.tab_to('"Evaluations"', driver.named(BUTTON, "Evaluations"))
    driver.activate('"Evaluations"', walker.find(BUTTON, "Actualiser"), then="evaluations", says=SAYS["evaluations"])


def sit(driver, title, total):
    walker = driver.walker
    walker.wait_node(BUTTON, title + ", Disponible", exact=False)
    walker.settled()
    driver.tab_to("the row of %s" % title, lambda node: node.role == BUTTON and node.name.startswith(title + ", "))
    exam = title.split(" :")[0]
    driver.activate("the row of %s" % title, walker.find(BUTTON, "Annuler"), then="%s, rules dialog" % exam,
                    says=SAYS["rules dialog"])

    # The accept button counts down while the rules are shown, and takes no focus meanwhile.
    accept = walker.wait_for("the accept button enabled", lambda nodes: next(
        (n for n in nodes if n.role == BUTTON and n.name == "J'accepte et je commence" and n.states["enabled"]),
        None))
    driver.listen(0.5)
    countdown = [said for said in driver.screen_said if "J'accepte et je commence (" in said]
    if len(countdown) > 2:
        driver.offences.append("%s: the countdown is read out every second (%d times)" % (driver.screen, len(countdown)))
    driver.tab_to('"%s"' % accept.name, driver.named(BUTTON, accept.name))
    questions = lambda nodes: any(n.role == BUTTON and n.name in (NEXT, FINISH) for n in nodes)  # noqa: E731
    driver.activate('"%s"' % accept.name, questions, then="%s, question 1" % exam,
                    says=[s.format(number=1, total=total) for s in SAYS["question"]])

    for number in range(1, total + 1):
        nodes = walker.settled()
        kind = question_kind(nodes)
        driver.rename("%s, question %d (%s)" % (exam, number, kind))
        answer(driver, kind, nodes)
        last = number == total
        button = FINISH if last else NEXT
        driver.tab_to('"%s"' % button, driver.named(BUTTON, button))
        if last:
            driver.activate('"%s"' % button, walker.find(BUTTON, "Terminer"), then="%s, submitted dialog" % exam,
                            says=SAYS["submitted dialog"])
        else:
            before = question_signature(nodes)
            driver.activate('"%s"' % button, lambda now: question_signature(now) != before and questions(now),
                            then="%s, question %d" % (exam, number + 1),
                            says=[s.format(number=number + 1, total=total) for s in SAYS["question"]])

    driver.tab_to('"Terminer"', driver.named(BUTTON, "Terminer"))
    driver.activate('"Terminer"', lambda nodes: not walker.find(BUTTON, "Terminer")(nodes)
                    and walker.find(BUTTON, "Actualiser")(nodes), then="evaluations", says=SAYS["evaluations"])


def answer(driver, kind, nodes):
    roles = {n.role for n in nodes}
    if "radio button" in roles:
        choose(driver)
    elif "combo box" in roles:
        match(driver, sum(1 for n in nodes if n.role == "combo box"))
    elif any(n.role in TEXT_ROLES and n.name.startswith("Code ") for n in nodes):
        write_code(driver)
    elif any(n.role in TEXT_ROLES for n in nodes):
        write_answer(driver)
    else:
        raise StepFailed("%s: no answer control in the tree" % driver.screen)


def wait_focused(driver, wanted, seconds=5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        node = driver.focused()
        if node is not None and wanted(node):
            return node
        time.sleep(0.15)
    return None


def choose(driver):
    """Tab to the choices, Space chooses, the arrows move to the next one (and choose it)."""
    first = driver.tab_to("the choices", lambda node: node.role == "radio button")
    driver.key("space")
    if wait_focused(driver, lambda node: node.path == first.path and node.states["checked"]) is None:
        driver.offences.append("%s: Space does not choose %s" % (driver.screen, first.label()))
    stop = driver.move(["Down"])
    if stop is None or stop.role != "radio button":
        driver.offences.append("%s: Down does not move from %s to the next choice" % (driver.screen, first.label()))
        return
    if wait_focused(driver, lambda node: node.role == "radio button" and node.states["checked"], 2) is None:
        driver.key("space")
    if wait_focused(driver, lambda node: node.role == "radio button" and node.states["checked"]) is None:
        driver.offences.append("%s: no choice chosen by Down then Space" % driver.screen)
    driver.expect(SAYS["chosen"])


def partners(driver, paths):
    """What each selector shows as chosen: a selector is described by its partner."""
    described = {n.path: n.description for n in driver.walker.snapshot() if n.role == "combo box"}
    return [described.get(path, "") for path in paths]


def open_list(driver, selector):
    """Space opens the selector's list; Alt+Down where Space does not (an offence)."""
    listed = lambda nodes: any(n.role == "list item" for n in nodes)  # noqa: E731
    for keys in (("space",), ("alt+Down",)):
        driver.key(*keys)
        try:
            driver.walker.wait_for("the list of %s" % selector.label(), listed, timeout=5)
            time.sleep(0.4)
            return
        except StepFailed:
            driver.offences.append("%s: %s does not open the list of %s" % (
                driver.screen, "+".join(keys), selector.label()))
    raise StepFailed("%s: the keyboard cannot open %s" % (driver.screen, selector.label()))


def pick(driver, selector, downs):
    open_list(driver, selector)
    for _ in range(downs):
        driver.key("Down")
        time.sleep(0.15)
    driver.key("Return")
    driver.walker.wait_for("the list of %s to close" % selector.label(),
                           lambda nodes: not any(n.role == "list item" for n in nodes), timeout=10)


def match(driver, count):
    """Each selector: its list opened by the keyboard, an entry picked with Down and Return. Every row
    lists the same entries, the list opens on the first entry of an empty row, and an entry one row
    takes leaves the row that held it: row n takes the n-th. Each selector then reads its own partner."""
    done = []
    for index in range(count):
        selector = driver.tab_to("selector %d of %d" % (index + 1, count),
                                 lambda node: node.role == "combo box" and node.path not in done)
        done.append(selector.path)
        pick(driver, selector, index)
        if wait_focused(driver, lambda node: node.path == selector.path, 3) is None:
            driver.offences.append("%s: the focus left %s when its list closed" % (driver.screen, selector.label()))
    chosen = partners(driver, done)
    if not all(chosen) or len(set(chosen)) != count:
        driver.offences.append("%s: Down and Return left the selectors reading %r" % (driver.screen, chosen))


# The hint an empty answer field shows: a name that says nothing of the question.
PLACEHOLDER = "Tapez votre réponse"


def unlabelled(driver, field):
    if not field.name or field.name.startswith(PLACEHOLDER):
        driver.offences.append("%s: the answer field is not labelled by its question (%s)" % (
            driver.screen, field.label()))


def write_answer(driver):
    """Type in the answer field; the Tab that follows must leave it, never type into it."""
    field = driver.tab_to("the answer field", lambda node: node.role in TEXT_ROLES)
    unlabelled(driver, field)
    driver.type("42")
    leaves = driver.move(["Tab"])
    text = driver.text_of(field.accessible) or ""
    if "42" not in text:
        driver.offences.append('%s: the answer field holds "%s" after typing "42"' % (driver.screen, text))
    if "\t" in text or leaves is None:
        driver.offences.append("%s: Tab does not leave %s (it holds %r)" % (driver.screen, field.label(), text))


def write_code(driver):
    """In the code editor Tab indents by the template's 4 spaces and Shift+Tab takes them back; Escape then
    Tab leaves it."""
    editor = driver.tab_to("the code editor", lambda node: node.role in TEXT_ROLES and node.name.startswith("Code "))
    unlabelled(driver, editor)
    driver.type("# ok")
    typed = driver.text_of(editor.accessible) or ""
    driver.key("Tab")
    time.sleep(0.3)
    indented = driver.text_of(editor.accessible) or ""
    if "\t" in indented or len(indented) != len(typed) + 4:
        driver.offences.append("%s: Tab in the code editor does not indent by 4 spaces (%r then %r)" % (
            driver.screen, typed[-40:], indented[-40:]))
    driver.key("shift+Tab")
    time.sleep(0.3)
    back = driver.text_of(editor.accessible) or ""
    if back != typed:
        driver.offences.append("%s: Shift+Tab does not take the indentation back (%r)" % (driver.screen, back[-40:]))
    driver.key("Escape")
    if driver.move(["Tab"]) is None:
        driver.offences.append("%s: Escape then Tab does not leave the code editor" % driver.screen)


def run(driver, session):
    sign_in(driver, session)
    to_evaluations(driver)
    for title, total in EXAMS:
        sit(driver, title, total)
    # The list comes back after the last exam: its title and its first control are heard.
    driver.listen(10, until="Retour")
