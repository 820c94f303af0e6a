// Firefox ESR's console stays clean while the page loads and starts a
// drill, with WebAssembly and without it (the fallback core): no error and
// no warning, the script engine's own ("unreachable code after return
// statement") and the font sanitiser's included. Those reach neither
// WebDriver BiDi nor stdout, so the test reads them as Firefox's developer
// tools do, over its remote debugging protocol.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test, expect } from '@playwright/test';

const firefox = spawnSync('sh', ['-c', 'command -v firefox-esr'], { encoding: 'utf8' }).stdout.trim();
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

function freePort() {
  return new Promise((done) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// The remote debugging protocol: JSON packets, each after its length and a
// colon. Replies come from the actor asked, in order; events are kept.
class Debugger {
  #socket;
  #buffer = Buffer.alloc(0);
  #waiting = [];
  events = [];

  static async connect(port) {
    for (let i = 0; i < 100; ++i) {
      const socket = await new Promise((done) => {
        const s = net.connect(port, '127.0.0.1');
        s.once('connect', () => done(s));
        s.once('error', () => done(null));
      });
      if (socket)
        return new Debugger(socket);
      await pause(100);
    }
    throw new Error('Firefox\'s debugger server did not open');
  }

  constructor(socket) {
    this.#socket = socket;
    socket.on('data', (data) => this.#read(data));
  }

  #read(data) {
    this.#buffer = Buffer.concat([this.#buffer, data]);
    for (;;) {
      const colon = this.#buffer.indexOf(':');
      if (colon < 0)
        return;
      const length = Number(this.#buffer.subarray(0, colon).toString());
      if (this.#buffer.length < colon + 1 + length)
        return;
      const packet = JSON.parse(this.#buffer.subarray(colon + 1, colon + 1 + length).toString());
      this.#buffer = this.#buffer.subarray(colon + 1 + length);
      const reply = packet.type === undefined || packet.error !== undefined
        || ['listTabs', 'getTarget', 'getWatcher'].includes(packet.type);
      const at = reply ? this.#waiting.findIndex((w) => w.actor === packet.from) : -1;
      if (at >= 0)
        this.#waiting.splice(at, 1)[0].done(packet);
      else
        this.events.push(packet);
    }
  }

  send(actor, type, fields = {}) {
    return new Promise((done) => {
      this.#waiting.push({ actor, done });
      const body = Buffer.from(JSON.stringify({ to: actor, type, ...fields }));
      this.#socket.write(`${body.length}:`);
      this.#socket.write(body);
    });
  }

  async evaluate(consoleActor, text) {
    const { resultID } = await this.send(consoleActor, 'evaluateJSAsync', { text });
    for (;;) {
      const result = this.events.find((e) => e.type === 'evaluationResult' && e.resultID === resultID);
      if (result)
        return result.result;
      await pause(50);
    }
  }

  // Error messages (warnings included) and console calls of the page.
  messages() {
    return this.events.filter((e) => e.type === 'resources-available-array')
      .flatMap((e) => e.array.filter(([kind]) => kind === 'error-message' || kind === 'console-message'))
      .flatMap(([kind, list]) => list.map((r) => (kind === 'error-message'
        ? `${r.pageError.warning ? 'warning' : 'error'}: ${r.pageError.errorMessage} (${r.pageError.sourceName})`
        : `console.${r.message.level}: ${r.message.arguments.join(' ')} (${r.message.filename})`)));
  }

  close() {
    this.#socket.destroy();
  }
}

for (const [name, wasm, core] of [['with WebAssembly', true, 'core.wasm'], ['without WebAssembly', false, 'core-fallback.js']]) {
  test(`Firefox: the page starts a drill ${name}, its console clean`, async ({ baseURL }) => {
    test.skip(!firefox, 'no firefox-esr');
    const profile = mkdtempSync(join(tmpdir(), 'tilmora-firefox-'));
    writeFileSync(join(profile, 'user.js'), [
      'user_pref("devtools.debugger.remote-enabled", true);',
      'user_pref("devtools.chrome.enabled", true);',
      'user_pref("devtools.debugger.prompt-connection", false);',
      'user_pref("browser.shell.checkDefaultBrowser", false);',
      `user_pref("javascript.options.wasm", ${wasm});`,
    ].join('\n'));
    const port = await freePort();
    const browser = spawn(firefox, ['--headless', '--no-remote', '--profile', profile, '--start-debugger-server', String(port), 'about:blank'], { stdio: 'ignore' });
    let client;
    try {
      client = await Debugger.connect(port);
      let tabs;
      for (let i = 0; i < 100 && !tabs?.tabs?.length; ++i) {
        await pause(100);
        tabs = await client.send('root', 'listTabs');
      }
      const tab = tabs.tabs[0].actor;
      const watcher = await client.send(tab, 'getWatcher', { isServerTargetSwitchingEnabled: true });
      await client.send(watcher.actor, 'watchTargets', { targetType: 'frame' });
      await client.send(watcher.actor, 'watchResources', { resourceTypes: ['error-message', 'console-message'] });
      const { frame } = await client.send(tab, 'getTarget');
      await client.send(frame.actor, 'navigateTo', { url: baseURL });
      // The page's own document, once its core has loaded.
      let consoleActor;
      await expect.poll(async () => {
        const targets = client.events.filter((e) => e.type === 'target-available-form' && e.target.url?.startsWith(baseURL));
        consoleActor = targets.at(-1)?.target.consoleActor;
        return consoleActor ? client.evaluate(consoleActor, 'document.documentElement.hasAttribute("data-core")') : false;
      }, { timeout: 30000 }).toBe(true);
      const task = await client.evaluate(consoleActor,
        'document.getElementById("Command2").click(), document.getElementById("Label1").textContent');
      expect(task).toMatch(/=$/);
      const fetched = await client.evaluate(consoleActor,
        'performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.split("/").pop()).join(" ")');
      expect(fetched.split(' ')).toContain(core);
      await pause(500);
      expect(client.messages()).toEqual([]);
    } finally {
      client?.close();
      browser.kill();
      await new Promise((done) => (browser.exitCode === null ? browser.once('exit', done) : done()));
      rmSync(profile, { recursive: true, force: true });
    }
  });
}
