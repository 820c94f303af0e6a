"""Starting Orca beside a program under test: a virtual X display, a private
D-Bus session and accessibility bus, a speech-dispatcher of the test's own
whose only synthesizer writes down what it is given, and Orca logging every
utterance; and the few tools a test drives them with.
"""

import json
import os
import select
import shlex
import socket
import subprocess
import sys

from orca_wait import POLL_SECONDS, WAIT_SECONDS, NotInTime, wait_until

# What Orca says as it starts, in its own words, which are English here.
GREETING = r"Screen reader on\.?"

# Speech-dispatcher with one module, which runs a shell command for every text
# it is to say. Its language is Russian, and so are the symbol rules it spells
# the text by; the rule files are those of the machine's speechd.conf. Audio
# goes to ALSA's null device, as a module that opens no sound device fails.
SPEECHD_CONF = """\
LogLevel 3
LogDir "{log_dir}"
DefaultLanguage "ru"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "heard" "sd_generic" "{module_conf}"
DefaultModule heard
LanguageDefaultModule "ru" "heard"
DisableAutoSpawn
"""
# The command appends each text, ended by orca_logs.HEARD_END, an ASCII
# record separator. Speech-dispatcher marks where sentences end and the
# module hands the synthesizer one sentence at a time, so an utterance of two
# sentences comes as two texts. A module without a voice does not start, and
# one without its language's character set recodes Cyrillic to question
# marks.
HEARD_CONF = r"""
GenericExecuteSynth "printf '%s\\036' \'$DATA\' >>{heard_file}"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "ru" "MALE1" "heard"
DefaultVoice "heard"
"""


def start_speech_dispatcher(environment, home, heard_file):
    """Speech-dispatcher on the socket Orca's client finds in the private
    runtime folder, once it takes a connection, and the errors it logged."""
    folder = os.path.join(environment["XDG_CONFIG_HOME"], "speech-dispatcher")
    log_dir = os.path.join(home, "speech-dispatcher-log")
    os.mkdir(folder)
    os.mkdir(log_dir)
    module_conf = os.path.join(folder, "heard.conf")
    with open(module_conf, "w") as file:
        file.write(HEARD_CONF.format(heard_file=shlex.quote(heard_file)))
    with open(os.path.join(folder, "speechd.conf"), "w") as file:
        file.write(SPEECHD_CONF.format(log_dir=log_dir, module_conf=module_conf))
    server = subprocess.Popen(
        ["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method", "unix_socket",
         "--socket-path", "default"],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(environment["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")

    def answered():
        if server.poll() is not None:
            return "ended"
        with socket.socket(socket.AF_UNIX) as client:
            try:
                client.connect(path)
                return "connected"
            except OSError:
                return None

    try:
        if wait_until(answered, f"speech-dispatcher to take a connection on {path}") == "connected":
            return server, []
    except NotInTime:
        pass
    stop(server)
    try:
        with open(os.path.join(log_dir, "speech-dispatcher.log"), errors="replace") as file:
            return None, [line.strip() for line in file if "rror" in line]
    except FileNotFoundError:
        return None, ["no log"]


def write_orca_settings(folder):
    """Orca's settings: Russian voices, since Orca otherwise takes the
    language of the test's C locale, which is English; Orca's own words and
    everything else as Orca has them by default."""
    voice = {"family": {"lang": "ru"}}
    settings = {
        "general": {},
        "pronunciations": {},
        "keybindings": {},
        "profiles": {"default": {
            "profile": ["Default", "default"],
            "voices": {
                "default": voice,
                "uppercase": dict(voice, **{"average-pitch": 7.0}),
                "hyperlink": voice,
                "system": voice,
            },
        }},
    }
    with open(os.path.join(folder, "user-settings.conf"), "w") as file:
        json.dump(settings, file, indent=4)


def start_display(environment):
    """Xvfb on the first free display, which it tells on a pipe once it
    takes connections; returns it and the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end], env=environment, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""

    def told():
        nonlocal number
        if not select.select([read_end], [], [], POLL_SECONDS)[0]:
            return None
        if not (chunk := os.read(read_end, 16)):
            return "ended"
        number += chunk
        return "told" if number.endswith(b"\n") else None

    try:
        if wait_until(told, "Xvfb to tell its display number", poll=0) != "told":
            sys.exit("FAIL: Xvfb did not start")
    except NotInTime:
        sys.exit("FAIL: Xvfb did not start")
    os.close(read_end)
    return server, ":" + number.decode().strip()


def xdotool(environment, *arguments):
    return subprocess.run(["xdotool", *arguments], env=environment, check=True,
                          stdout=subprocess.PIPE, text=True, timeout=WAIT_SECONDS).stdout


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def isolated_environment(home):
    """Nothing of the machine's desktop: a home, settings and buses of our own."""
    environment = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_RUNTIME_DIR": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "GSETTINGS_BACKEND": "memory",
        # xdotool matches window names as text of the locale.
        "LC_ALL": "C.UTF-8",
    }
    for folder in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        os.mkdir(environment[folder])
    return environment


def start_screen_reader(home, log, heard_log, children):
    """The display, the buses, speech-dispatcher and Orca, each added to
    children as it starts; returns the environment a program under test is
    started in, and the failures, if any, that stopped it there."""
    environment = isolated_environment(home)
    display, environment["DISPLAY"] = start_display(environment)
    children.append(display)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    children.append(bus)
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    speech_dispatcher, errors = start_speech_dispatcher(environment, home, heard_log.path)
    if speech_dispatcher is None:
        return environment, ["speech-dispatcher did not start: " + " / ".join(errors)]
    children.append(speech_dispatcher)

    settings = os.path.join(home, "orca")
    os.mkdir(settings)
    write_orca_settings(settings)
    children.append(subprocess.Popen(
        ["orca", "--replace", "-u", settings, "--debug-file", log.path],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    try:
        log.wait_for_line("ORCA: Starting registry")
    except NotInTime:
        return environment, ["Orca did not start"]
    # The synthesizer gets Orca's greeting a little after Orca has logged
    # it: the first step begins once it has.
    try:
        heard_log.wait_for(GREETING)
    except NotInTime:
        return environment, [f"Orca's greeting did not reach the synthesizer, which got {heard_log.heard(0)!r}"]
    return environment, []
