#!/usr/bin/env python3
"""What the Orca screen reader says while a student reads the rules, starts
the drill, answers and moves on through all twenty problems to the end, with
real key presses on a virtual X display, and what the speech synthesizer is
given to say.

    check_speech.py PROGRAM
    check_speech.py --decide-only

It runs beside Orca as orca_session.py sets it up, isolated as that module
describes. Each step checks everything Orca said since the step began: the
expected utterances, in order, and nothing else.

Orca hands its utterances to a speech-dispatcher of the test's own, in
Russian, which spells out signs and brackets by its Russian rules before a
synthesizer gets the text. Its only synthesizer appends every text it gets to
a file, so each step also checks the words a student hears: those that must
be there, in order, and the names of signs, which must never be; and the
twenty tasks heard must be the table's, each once.
"""

import re
import subprocess
import sys
import time

from orca_session import main
from orca_start import start_screen_reader, xdotool
from orca_steps import Steps
from orca_wait import WAIT_SECONDS

# The tasks as Orca says them: digits, signs, brackets (in words, or as signs
# where the program fails to give them so), Cyrillic letters and a final " =".
TASK = r"[-\u2212+()0-9 \u0430-\u044f]+ ="
# With the first task: what to do, and that only the first answer accepted
# counts.
INTRO = r"Раскройте скобки в математическом выражении\. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ\."
# What the synthesizer must get at a step, searched for in order in all it got
# there.
HEARD = {
    "rules": [r"\bПравила\b", r"Чтобы раскрыть скобки, нужно", r"\b1\.", r"опустить скобки",
              r"скобка открывается 2х минус 7 скобка закрывается равно 2х минус 7, "
              r"4 плюс скобка открывается минус 5 плюс х скобка закрывается равно 4 минус 5 плюс х",
              r"минус скобка открывается х минус 6 скобка закрывается равно минус х плюс 6"],
    "start": [r"Раскройте скобки в математическом выражении", r"Исправления,? до нажатия ПРИНЯТЬ ОТВЕТ", r"\bВопрос 1\b"],
    "answer box": [r"\bОтвет\b", r"\bравно\b", r"Без пробелов", r"Буквы,? строчные", r"Порядок слагаемых сохранить"],
    "accept": [r"\bОшибка\b"],
    "accept again": [r"Ответ уже принят"],
    "end": [r"Всего ошибок 20\b", r"Опрос окончен"],
}
HEARD["quick end"] = HEARD["end"] + [r"OK push button"]
# What the synthesizer must get exactly once at a step.
ONCE = {step: [r"Всего ошибок", r"Опрос окончен"] for step in ("end", "quick end")}
ONCE["start"] = [r"Раскройте скобки", r"Исправления", r"Вопрос 1\b"]
for position in range(2, 21):
    HEARD[f"next to {position}"] = [rf"\bОшибок {position - 1}\b", rf"\bВопрос {position}\b"]

# The twenty tasks as the synthesizer must get them, each once in a drill:
# as a teacher reads them aloud.
HEARD_TASKS = sorted([
    "5 минус скобка открывается 2х плюс 4 скобка закрывается равно",
    "скобка открывается минус 8х плюс 21 скобка закрывается равно",
    "7 плюс скобка открывается 2х минус 11 скобка закрывается равно",
    "минус скобка открывается 4х плюс 5 скобка закрывается равно",
    "минус 2 плюс скобка открывается 5х минус 9 скобка закрывается равно",
    "скобка открывается 4х минус 5 скобка закрывается равно",
    "минус 1 минус скобка открывается 8х плюс 3 скобка закрывается равно",
    "скобка открывается 4 минус 2х скобка закрывается плюс 8х равно",
    "1 плюс скобка открывается минус 9 плюс х скобка закрывается равно",
    "скобка открывается 3х плюс 2 скобка закрывается минус 3 равно",
    "скобка открывается х плюс 1 скобка закрывается минус 4х равно",
    "минус скобка открывается 56 минус 7х скобка закрывается равно",
    "8 минус скобка открывается 12 плюс 5х скобка закрывается равно",
    "минус 3 плюс скобка открывается х минус 22 скобка закрывается равно",
    "11 плюс скобка открывается минус 34 минус х скобка закрывается равно",
    "скобка открывается 8 минус х скобка закрывается минус 3 равно",
    "минус 6х минус скобка открывается минус 9 плюс х скобка закрывается равно",
    "минус скобка открывается 32 минус 3х скобка закрывается равно",
    "33 минус скобка открывается 1 плюс х скобка закрывается равно",
    "минус скобка открывается минус 6 плюс 3х скобка закрывается равно",
])

# Words the synthesizer must never get: the names of the signs it reads out
# where it is given a hyphen for a minus, a bracket or a colon.
UNHEARD = ["дефис", "левая", "правая", "круглая", "двоеточие"]

def run(program, home, log, heard_log, children):
    """Starts everything, drives the drill and returns the failures."""
    environment, failures = start_screen_reader(home, log, heard_log, children)
    if failures:
        return failures
    steps = Steps(log, heard_log, HEARD, UNHEARD, once=ONCE)
    heard_tasks = []

    def said_after(name, action, *expected):
        """A step; a task the synthesizer got goes to heard_tasks."""
        heard = steps.said_after(name, action, *expected)
        for before, text in zip(heard, heard[1:]):
            if re.fullmatch(r"Вопрос \d+\.", before):
                heard_tasks.append(text)

    # Without a window manager the window is given the keyboard focus by hand.
    def launch():
        children.append(subprocess.Popen([program], env=dict(
            environment, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")))
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^Тилмора$").split()[0]
        xdotool(environment, "windowfocus", "--sync", window)

    def key(name):
        return lambda: xdotool(environment, "key", name)

    def tab_to(spoken):
        said_after("Tab", key("Tab"), r"tab", spoken)

    def focus_main_window():
        window = xdotool(environment, "search", "--onlyvisible", "--name", "^Тилмора$").split()[0]
        xdotool(environment, "windowfocus", "--sync", window)

    def rules_open():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Правила$"], env=environment,
                               stdout=subprocess.PIPE, text=True, timeout=WAIT_SECONDS)
        return bool(found.stdout.split())

    said_after("launch", launch, r"Тилмора frame", r"Правила push button")
    # The rules may be read before the start: the whole rule is read out as
    # they open, and Escape closes them.
    said_after("rules", key("space"), r"space", r"Правила dialog Чтобы раскрыть скобки, нужно\. .*")
    said_after("close rules", key("Escape"), r"escape")
    if rules_open():
        steps.failures.append("close rules: the rules window is still open")
    # Without a window manager nothing gives the focus back.
    said_after("focus back", focus_main_window, r"Тилмора frame", r"Правила push button")
    tab_to(r"Начало push button")
    said_after("start", key("space"), r"space", rf"{INTRO} Вопрос 1\. {TASK}")
    tab_to(r"Ещё пример push button")
    tab_to(r"Выход push button")
    # The answer box tells the task again, and how to write the answer.
    said_after("answer box", key("Tab"), r"tab", r"Ответ text",
               rf"{TASK}\. Без пробелов\. Буквы, строчные\. Порядок слагаемых сохранить")
    said_after("type a wrong answer", lambda: xdotool(environment, "type", "0"), r"0")
    tab_to(r"Принять ответ push button")
    said_after("accept", key("space"), r"space", r"Ошибка")
    said_after("accept again", key("space"), r"space", r"Ответ уже принят")
    tab_to(r"Правила push button")
    tab_to(r"Начало push button")
    tab_to(r"Ещё пример push button")
    for position in range(2, 21):
        said_after(f"next to {position}", key("space"), r"space",
                   rf"Ошибок {position - 1}\. Вопрос {position}\. {TASK}")
    said_after("end", key("space"), r"space", r"Всего ошибок 20", r"alert Тилмора", r"Опрос окончен",
               r"OK push button")
    said_after("end notice closed", key("space"), r"space")
    said_after("focus back", focus_main_window, r"Тилмора frame", r"Ещё пример push button")
    if sorted(heard_tasks) != HEARD_TASKS:
        steps.failures.append(f"the tasks: the synthesizer got {sorted(set(heard_tasks) - set(HEARD_TASKS))!r} "
                        f"and not {sorted(set(HEARD_TASKS) - set(heard_tasks))!r}")
    def leave():
        tab_to(r"Выход push button")
        xdotool(environment, "key", "space")
        try:
            children[-1].wait(WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            steps.failures.append("exit: the program did not end")

    leave()
    # Again, pressed quickly to the end: the total and the end notice still
    # come whole, once.
    said_after("launch again", launch, r"Тилмора frame", r"Правила push button")
    for name in ("Tab", "space", "Tab", *["space"] * 19):
        xdotool(environment, "key", name)
        time.sleep(0.3)
    steps.heard_after("quick end", key("space"), r"OK push button\.?")
    said_after("quick end notice closed", key("space"), r"space")
    said_after("focus back", focus_main_window, r"Тилмора frame", r"Ещё пример push button")
    leave()
    return steps.failures


if __name__ == "__main__":
    sys.exit(main(lambda home, log, heard_log, children: run(sys.argv[1], home, log, heard_log, children)))
