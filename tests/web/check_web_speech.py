#!/usr/bin/env python3
"""What the Orca screen reader says of the drill's page in a browser, and what
the speech synthesizer is given to say, over two whole drills by real key
presses on a virtual X display: one at a student's pace, which reads the
page through from the top, reads the rules, starts, asks for the rules too early, answers wrongly, answers again,
moves on with an answer never accepted, goes through every problem to the
end and leaves; then, the page loaded again, one pressed quickly to the end.

    check_web_speech.py chromium|firefox SITE_FOLDER
    check_web_speech.py --decide-only

The site is served on 127.0.0.1 from SITE_FOLDER, and the browser shows it
beside Orca, as orca_session.py sets them up, isolated as that module
describes. A browser's Orca says more than a desktop program's (the page's
name, its landmarks, what it passes on the way): a step that moves the focus
checks that Orca said what the step expects, in order, among whatever else;
one that makes the page announce something (its live region) waits until
the synthesizer has got the words. Every step checks that the synthesizer
got the step's words, in order, those that must come once exactly once, and
no name of a sign. A browser that is not installed skips the test.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time

# The desktop's speech test and its Orca session, shared with this one.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "speech"))

import check_speech
from check_speech import HEARD_TASKS, UNHEARD
from orca_isolation import SKIP
from orca_session import main
from orca_start import start_screen_reader, xdotool
from orca_steps import Steps
from orca_logs import QUIET_SECONDS
from orca_wait import WAIT_SECONDS, wait_until

# Orca's words for the page's controls, as it says them on focus.
BUTTON = r"(?:push )?button"

# A task as a teacher reads it, the signs and brackets in words, which ends
# the page's announcement of a task; the words must be those the desktop's
# speech test hears for one of the twenty (HEARD_TASKS).
SPOKEN_TASK = r"(?:минус |плюс |скобка открывается |скобка закрывается |\d+х? |х )+равно"
INSTRUCTION = r"Раскройте скобки в математическом выражении"
CORRECTION_HINT = r"Исправления,? до нажатия ПРИНЯТЬ ОТВЕТ"
FORMAT = r"Без пробелов"
ANSWER_FIRST = r"Вначале дайте ответ, затем можете повторить правило"
CONFIRM_FIRST = r"Подтвердите принятие введённого ответа"
END = r"Опрос окончен"
ENDED = [r"Опрос завершён", r"Чтобы пройти его снова, обновите страницу"]


def notice(text):
    """A notice as it opens: its caption, then its OK, described by its text."""
    return [r"Тилмора dialog", rf"OK {BUTTON}", text]


# What the synthesizer must get at a step, searched for in order in all it
# got there.
HEARD = {
    "read through": [r"Задано вопросов", r"Сделано ошибок", INSTRUCTION, FORMAT, r"Буквы,? строчные", CORRECTION_HINT,
                     r"Правила\b", r"Принять ответ"],
    "rules": [r"Правила dialog", *check_speech.HEARD["rules"][1:], rf"Закрыть правила {BUTTON}"],
    "close rules": [rf"Правила {BUTTON}"],
    "start": [INSTRUCTION, CORRECTION_HINT, r"\bВопрос 1\b", SPOKEN_TASK],
    "rules too early": notice(ANSWER_FIRST),
    "answer box": [r"\bОтвет\b", FORMAT, r"Буквы,? строчные", r"Порядок слагаемых сохранить", SPOKEN_TASK],
    "accept": [r"\bОшибка\b"],
    "accept again": [r"Ответ уже принят"],
    "next to 2": [r"\bОшибок 1\b", r"\bВопрос 2\b", SPOKEN_TASK],
    "confirm first": notice(CONFIRM_FIRST),
    "end": [*notice(END), r"Всего ошибок 20"],
    "exit": ENDED,
    "quick end": [*notice(END), r"Всего ошибок 20"],
    "quick exit": ENDED,
}
for position in range(3, 21):
    HEARD[f"next to {position}"] = [rf"\bОшибок {position - 1}\b", rf"\bВопрос {position}\b", SPOKEN_TASK]
# What it must get exactly once at a step.
ONCE = {
    "start": [INSTRUCTION, CORRECTION_HINT, r"\bВопрос 1\b"],
    "rules too early": [ANSWER_FIRST],
    "answer box": [FORMAT, SPOKEN_TASK],
    "answer box again": [FORMAT, SPOKEN_TASK],
    "confirm first": [CONFIRM_FIRST],
    "end": [END, r"Всего ошибок"],
    "exit": ENDED,
    "quick end": [END, r"Всего ошибок"],
    "quick exit": ENDED,
}
# After a notice closes, the name of the control the focus went back to.
NOTICE_CLOSED = {"notice closed": r"Правила", "confirm closed": r"Ещё пример", "end closed": r"Ещё пример",
                 "quick end closed": r"Ещё пример"}
for step, control in NOTICE_CLOSED.items():
    HEARD[step] = [rf"{control} {BUTTON}"]

# Each browser: its command, and how it is told of the page; as root, and
# inside the test's own user namespace, Chromium's sandbox cannot set itself
# up (the page is the project's own). --test-type keeps the bar that warns
# of --no-sandbox away, which would take the focus a key sent astray.
CHROMIUM = [
    "chromium", "--no-sandbox", "--test-type", "--force-renderer-accessibility",
    "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--password-store=basic",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--window-position=0,0", "--window-size=900,700",
]
FIREFOX = ["firefox-esr", "--no-remote", "--new-instance", "--width", "900", "--height", "700"]
# Firefox tells a screen reader of pages once accessibility is forced on;
# the rest keeps it from asking, updating and reaching for the network.
FIREFOX_PREFERENCES = {
    "accessibility.force_disabled": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.aboutwelcome.enabled": False,
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.newtabpage.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.translations.enable": False,
    "browser.sessionstore.resume_from_crash": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.auto": False,
    "app.normandy.enabled": False,
    "extensions.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
}

# The page's own static server, which names the types a module and its
# WebAssembly need.
SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")


def serve(folder, children):
    """The site on a free port of 127.0.0.1; returns the page's address."""
    server = subprocess.Popen([sys.executable, SERVER, folder, "--port", "0"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, text=True)
    children.append(server)
    return server.stdout.readline().strip() + "index.html"


def browser_command(browser, home, address):
    """The command line and environment changes that show the page."""
    profile = os.path.join(home, browser)
    if browser == "chromium":
        os.makedirs(os.path.join(profile, "Default"))
        # Chromium would offer to translate a Russian page in its English
        # interface, in an alert of its own.
        with open(os.path.join(profile, "Default", "Preferences"), "w") as file:
            json.dump({"translate": {"enabled": False}}, file)
        return [*CHROMIUM, f"--user-data-dir={profile}", f"--app={address}"], {}
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as file:
        for name, value in FIREFOX_PREFERENCES.items():
            file.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    return [*FIREFOX, "--profile", profile, address], {"GNOME_ACCESSIBILITY": "1"}


def page_window(environment):
    """The browser's window showing the page, once it has the page's title.
    A browser makes and drops windows of its own as it starts, and xdotool's
    search fails when one goes while it looks at it: it is asked again."""
    def found():
        search = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Тилмора"], env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=WAIT_SECONDS)
        return search.returncode == 0 and next(iter(search.stdout.split()), None)

    return wait_until(found, "the browser to show a window named Тилмора", poll=0.2)


def run(browser, site, home, log, heard_log, children):
    """Starts everything, drives the page and returns the failures."""
    environment, failures = start_screen_reader(home, log, heard_log, children)
    if failures:
        return failures
    steps = Steps(log, heard_log, HEARD, UNHEARD, exact=False, once=ONCE)
    command, extra = browser_command(browser, home, serve(site, children))
    drive(steps, dict(environment, **extra), command, children)
    return steps.failures


def drive(steps, environment, command, children):
    def launch():
        children.append(subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        xdotool(environment, "windowfocus", "--sync", page_window(environment))

    def key(name):
        return lambda: xdotool(environment, "key", name)

    def tab_to(spoken, backwards=False):
        steps.said_after("Tab", key("shift+Tab" if backwards else "Tab"), spoken)

    heard_tasks = []

    # A step whose announcement ends in a task, which must be one of the
    # twenty; one that never came is already a failure of its own.
    def task_after(name, action):
        heard = steps.heard_after(name, action, SPOKEN_TASK)
        tasks = [text for before, text in zip(heard, heard[1:]) if re.fullmatch(r"Вопрос \d+\.", before)]
        heard_tasks.extend(tasks)
        if any(re.fullmatch(SPOKEN_TASK, text) for text in heard) and (not tasks or tasks[0] not in HEARD_TASKS):
            steps.failures.append(f"{name}: the synthesizer got {heard!r}, with none of the twenty tasks")

    # The page is read out as it loads, the focus on Правила; the step waits
    # for the reading to end, which on a busy machine comes in bursts.
    steps.heard_after("launch", launch, r"Finished loading Тилмора\.", quiet=QUIET_SECONDS)
    # Read through from the top, as a student may before starting: each
    # label as a teacher says it, no sign named. Loaded again, the page has
    # the focus back on Правила.
    def read_through():
        xdotool(environment, "key", "ctrl+Home")
        time.sleep(1)
        xdotool(environment, "key", "KP_Add")

    steps.heard_after("read through", read_through, r"Принять ответ\.?")
    steps.heard_after("launch again", key("F5"), r"Finished loading Тилмора\.", quiet=QUIET_SECONDS)
    # The rules may be read before the start: the whole rule is read out as
    # they open, and Escape closes them, the focus back on Правила.
    steps.heard_after("rules", key("space"), rf"Закрыть правила {BUTTON}\.?")
    steps.heard_after("close rules", key("Escape"), rf"Правила {BUTTON}\.?")
    tab_to(rf"Начало {BUTTON}")
    task_after("start", key("space"))
    # Right after the start the rules wait for an answer: the notice is read
    # once as it opens, and closed, gives the focus back, named.
    tab_to(rf"Правила {BUTTON}", backwards=True)
    steps.heard_after("rules too early", key("space"), rf".*{ANSWER_FIRST}\.?")
    steps.heard_after("notice closed", key("space"), rf"Правила {BUTTON}\.?")
    tab_to(rf"Начало {BUTTON}")
    tab_to(rf"Ещё пример {BUTTON}")
    tab_to(rf"Выход {BUTTON}")
    # The answer box tells how to write the answer, and the task again, once.
    steps.heard_after("answer box", key("Tab"), rf"{SPOKEN_TASK}\.?")
    steps.said_after("type a wrong answer", lambda: xdotool(environment, "type", "0"), r"0")
    tab_to(rf"Принять ответ {BUTTON}")
    steps.heard_after("accept", key("space"), r"Ошибка\.?")
    steps.heard_after("accept again", key("space"), r"Ответ уже принят\.?")
    steps.heard_after("back to the answer box", key("shift+Tab"), rf"{SPOKEN_TASK}\.?")
    tab_to(rf"Выход {BUTTON}", backwards=True)
    tab_to(rf"Ещё пример {BUTTON}", backwards=True)
    task_after("next to 2", key("space"))
    # An answer typed and never accepted holds the drill back.
    tab_to(rf"Выход {BUTTON}")
    steps.heard_after("answer box again", key("Tab"), rf"{SPOKEN_TASK}\.?")
    steps.said_after("type an answer", lambda: xdotool(environment, "type", "1"), r"1")
    tab_to(rf"Выход {BUTTON}", backwards=True)
    tab_to(rf"Ещё пример {BUTTON}", backwards=True)
    steps.heard_after("confirm first", key("space"), rf"{CONFIRM_FIRST}\.?")
    steps.heard_after("confirm closed", key("space"), rf"Ещё пример {BUTTON}\.?")
    # The answer taken back, every other problem is left unanswered, each a
    # mistake, at a student's pace: the end notice says the end and the total.
    tab_to(rf"Выход {BUTTON}")
    steps.heard_after("answer box, the answer typed", key("Tab"), rf"{SPOKEN_TASK}\.?")
    steps.said_after("answer taken back", key("BackSpace"), r".*")
    tab_to(rf"Выход {BUTTON}", backwards=True)
    tab_to(rf"Ещё пример {BUTTON}", backwards=True)
    for position in range(3, 21):
        task_after(f"next to {position}", key("space"))
    steps.heard_after("end", key("space"), r"Всего ошибок 20\.?")
    steps.heard_after("end closed", key("space"), rf"Ещё пример {BUTTON}\.?")
    if sorted(heard_tasks) != HEARD_TASKS:
        steps.failures.append(f"the tasks: the synthesizer got {sorted(set(heard_tasks) - set(HEARD_TASKS))!r} "
                              f"and not {sorted(set(HEARD_TASKS) - set(heard_tasks))!r}")
    tab_to(rf"Выход {BUTTON}")
    steps.heard_after("exit", key("space"), rf"{ENDED[1]}\.?")

    # The page again, pressed quickly to the end: what the end says still
    # comes whole, once.
    steps.heard_after("reload", key("F5"), r"Finished loading Тилмора\.", quiet=QUIET_SECONDS)
    for name in ("Tab", "space", "Tab", *["space"] * 19):
        xdotool(environment, "key", name)
        time.sleep(0.3)
    steps.heard_after("quick end", key("space"), r"Всего ошибок 20\.?")
    steps.heard_after("quick end closed", key("space"), rf"Ещё пример {BUTTON}\.?")
    tab_to(rf"Выход {BUTTON}")
    steps.heard_after("quick exit", key("space"), rf"{ENDED[1]}\.?")


BROWSERS = {"chromium": "chromium", "firefox": "firefox-esr"}

if __name__ == "__main__":
    if sys.argv[1:] != ["--decide-only"]:
        if len(sys.argv) != 3 or sys.argv[1] not in BROWSERS:
            sys.exit(__doc__)
        if not shutil.which(BROWSERS[sys.argv[1]]):
            print(f"SKIP: {BROWSERS[sys.argv[1]]} is not installed")
            sys.exit(SKIP)
    sys.exit(main(lambda home, log, heard_log, children: run(*sys.argv[1:3], home, log, heard_log, children)))
