#!/usr/bin/env python3
"""What the Orca screen reader says of the drill's page in Chromium while a
student reads the rules, starts the drill, asks for the rules too early,
answers wrongly, moves on, skips to the end and leaves, with real key
presses on a virtual X display, and what the speech synthesizer is given to
say.

    check_web_speech.py SITE_FOLDER
    check_web_speech.py --decide-only

The site is served on 127.0.0.1 from SITE_FOLDER, and Chromium shows it as
an app window beside Orca, as orca_session.py sets them up, isolated as that
module describes. A browser's Orca says more than a desktop program's (the
page's name, its mode, what it passes on the way): a step that moves the
focus checks that Orca said what the step expects, in order, among whatever
else; one that makes the page announce something (its live region, a
notice) waits until the synthesizer has got the words. Every step checks
that the synthesizer got the step's words, in order, and no name of a sign.
"""

import json
import os
import re
import subprocess
import sys
import time

import check_speech
from check_speech import HEARD_TASKS, UNHEARD
from orca_session import WAIT_SECONDS, Steps, main, start_screen_reader, xdotool

# Orca's words for the page's controls, as it says them on focus.
BUTTON = r"(?:push )?button"

# A task as a teacher reads it, the signs and brackets in words, which ends
# the page's announcement of a task; the words must be those the desktop's
# speech test hears for one of the twenty (HEARD_TASKS).
SPOKEN_TASK = r"(?:минус |плюс |скобка открывается |скобка закрывается |\d+х? |х )+равно"
ANSWER_FIRST = r"(?:.* )?Вначале дайте ответ, затем можете повторить правило\."
CONFIRM_FIRST = r"(?:.* )?Подтвердите принятие введённого ответа\.?"
END = r"(?:.* )?Опрос окончен\.?"
# What the synthesizer must get at a step, searched for in order in all it got
# there.
HEARD = {
    "launch": [r"Finished loading Тилмора\."],
    "rules": check_speech.HEARD["rules"],
    "start": [r"\bВопрос 1\b", SPOKEN_TASK],
    "answer box": [r"\bОтвет\b", SPOKEN_TASK, r"Без пробелов", r"Буквы строчные", r"Порядок слагаемых сохранить"],
    "accept": [r"\bОшибка\b"],
    "accept again": [r"Ответ уже принят"],
    "next": [r"\bОшибок 1\b", r"\bВопрос 2\b", SPOKEN_TASK],
}
CHROMIUM = [
    "chromium",
    # As root, and inside the test's own user namespace, Chromium's sandbox
    # cannot set itself up; the page is the project's own.
    "--no-sandbox",
    "--force-renderer-accessibility",
    "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--password-store=basic",
    "--window-position=0,0", "--window-size=900,700",
]


# The page's own static server, which names the types a module and its
# WebAssembly need.
SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")


def serve(folder, children):
    """The site on a free port of 127.0.0.1; returns the page's address."""
    server = subprocess.Popen([sys.executable, SERVER, folder, "--port", "0"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, text=True)
    children.append(server)
    return server.stdout.readline().strip() + "index.html"


def app_window(environment):
    """Chromium's window showing the page, once it has the page's title.
    Chromium makes and drops windows of its own as it starts, and xdotool's
    search fails when one goes while it looks at it: it is asked again."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Тилмора$"], env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=WAIT_SECONDS)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.2)
    raise RuntimeError("Chromium showed no window named Тилмора")


def run(site, home, log, heard_log, children):
    """Starts everything, drives the page and returns the failures."""
    environment, failures = start_screen_reader(home, log, heard_log, children)
    if failures:
        return failures
    steps = Steps(log, heard_log, HEARD, UNHEARD, exact=False)
    drive(steps, heard_log, environment, home, serve(site, children), children)
    return steps.failures


def drive(steps, heard_log, environment, home, address, children):
    profile = os.path.join(home, "chromium")
    os.makedirs(os.path.join(profile, "Default"))
    # Chromium would offer to translate a Russian page in its English
    # interface, in an alert of its own.
    with open(os.path.join(profile, "Default", "Preferences"), "w") as file:
        json.dump({"translate": {"enabled": False}}, file)

    def launch():
        children.append(subprocess.Popen(
            [*CHROMIUM, f"--user-data-dir={profile}", f"--app={address}"],
            env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        xdotool(environment, "windowfocus", "--sync", app_window(environment))
        heard_log.wait_for(r"Finished loading Тилмора\.")

    def key(name):
        return lambda: xdotool(environment, "key", name)

    def tab_to(spoken, backwards=False):
        steps.said_after("Tab", key("shift+Tab" if backwards else "Tab"), spoken)

    # A step whose announcement ends in a task, which must be one of the
    # twenty; one that never came is already a failure of its own.
    def task_after(name, action):
        heard = steps.heard_after(name, action, SPOKEN_TASK)
        if not any(re.fullmatch(SPOKEN_TASK, text) for text in heard):
            return
        tasks = [text for before, text in zip(heard, heard[1:]) if re.fullmatch(r"Вопрос \d+\.", before)]
        if not tasks or tasks[0] not in HEARD_TASKS:
            steps.failures.append(f"{name}: the synthesizer got {heard!r}, with none of the twenty tasks")

    # Closed, a notice gives the page back without its news said again.
    def notice_closed():
        heard = steps.said_after("notice closed", key("space"), r"space")
        if any(re.match(r"Вопрос \d+", text) for text in heard):
            steps.failures.append(f"notice closed: the last news was said again: {heard!r}")

    # The page is read out from the focus on, which starts on Правила.
    steps.said_after("launch", launch, r".* frame")
    # The rules may be read before the start: the whole rule is read out as
    # they open, and Escape closes them, the focus back on Правила.
    steps.heard_after("rules", key("space"), r".*скобка закрывается равно минус х плюс 6\.?")
    steps.said_after("close rules", key("Escape"), r"escape")
    tab_to(rf"Начало {BUTTON}")
    task_after("start", key("space"))
    # Right after the start the rules wait for an answer: the notice is read
    # as it opens, with the focus on its OK, which gives the focus back.
    tab_to(rf"Правила {BUTTON}", backwards=True)
    steps.heard_after("rules too early", key("space"), ANSWER_FIRST)
    notice_closed()
    tab_to(rf"Начало {BUTTON}")
    tab_to(rf"Ещё пример {BUTTON}")
    tab_to(rf"Выход {BUTTON}")
    # The answer box tells the task again, and how to write the answer.
    steps.said_after("answer box", key("Tab"), r"Ответ entry", r".*Порядок слагаемых сохранить")
    steps.said_after("type a wrong answer", lambda: xdotool(environment, "type", "0"), r"0")
    tab_to(rf"Принять ответ {BUTTON}")
    steps.heard_after("accept", key("space"), r"Ошибка\.?")
    steps.heard_after("accept again", key("space"), r"Ответ уже принят\.?")
    tab_to(r"Ответ entry.*", backwards=True)
    tab_to(rf"Выход {BUTTON}", backwards=True)
    tab_to(rf"Ещё пример {BUTTON}", backwards=True)
    task_after("next", key("space"))
    # An answer typed and never accepted holds the drill back.
    tab_to(rf"Выход {BUTTON}")
    tab_to(r"Ответ entry")
    steps.said_after("type an answer", lambda: xdotool(environment, "type", "1"), r"1")
    tab_to(rf"Выход {BUTTON}", backwards=True)
    tab_to(rf"Ещё пример {BUTTON}", backwards=True)
    steps.heard_after("confirm first", key("space"), CONFIRM_FIRST)
    notice_closed()
    # The answer taken back, the rest of the drill is skipped to its end,
    # each problem skipped a mistake: the end notice, then the total once it
    # is closed; Выход leaves the page's last words.
    tab_to(rf"Выход {BUTTON}")
    tab_to(r"Ответ entry.*")
    steps.said_after("answer taken back", key("BackSpace"), r".*")
    tab_to(rf"Выход {BUTTON}", backwards=True)
    tab_to(rf"Ещё пример {BUTTON}", backwards=True)
    for _ in range(18):
        xdotool(environment, "key", "space")
        time.sleep(0.3)
    steps.heard_after("end", key("space"), END)
    steps.heard_after("end notice closed", key("space"), r"Всего ошибок 20\.?")
    tab_to(rf"Выход {BUTTON}")
    steps.heard_after("exit", key("space"), r".*Опрос завершён\.?.*")

if __name__ == "__main__":
    sys.exit(main(lambda home, log, heard_log, children: run(sys.argv[1], home, log, heard_log, children)))
