// WebKitGTK, Safari's engine, through WebKitWebDriver and its MiniBrowser,
// spoken to over WebDriver's HTTP protocol. MiniBrowser lays out no
// narrower than 447 CSS px: a phone's width is a frame of that size on a
// page of the same origin (the server's not-found page, outside the
// worker's scope). Under automation MiniBrowser writes no console messages
// anywhere: console calls, errors and policy violations are caught in the
// page from the moment it has been parsed.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import net from 'node:net';
import { startDisplay, hasCommand } from './display.mjs';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
export const narrowest = 447;

export function missing() {
  if (!hasCommand('WebKitWebDriver'))
    return 'WebKitWebDriver is not installed (package webkit2gtk-driver)';
  if (!existsSync(miniBrowser))
    return `${miniBrowser} is missing`;
  if (!hasCommand('Xvfb'))
    return 'Xvfb is not installed';
  return '';
}

const freePort = () => new Promise((resolve) => {
  const server = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// Catches what the page logs and throws, kept in the page's window.
const listen = `
  if (window.__heard) return;
  const heard = window.__heard = [];
  for (const level of ['error', 'warn']) {
    const original = console[level].bind(console);
    console[level] = (...args) => { heard.push({ level, text: args.map(String).join(' ') }); original(...args); };
  }
  addEventListener('error', (event) => heard.push({ level: 'error', text: String(event.message) }));
  addEventListener('unhandledrejection', (event) => heard.push({ level: 'error', text: String(event.reason) }));
  document.addEventListener('securitypolicyviolation', (event) => heard.push({ level: 'error', text: 'CSP ' + event.violatedDirective + ' ' + event.blockedURI }));
`;

export async function launch({ width, height }) {
  const screen = await startDisplay();
  const port = await freePort();
  const service = spawn('WebKitWebDriver', [`--port=${port}`], { env: screen.env, stdio: ['ignore', 'pipe', 'pipe'] });
  const end = () => service.kill();
  process.once('exit', end);
  let log = '';
  service.stdout.on('data', (chunk) => { log += chunk; });
  service.stderr.on('data', (chunk) => { log += chunk; });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    // A call that hangs is named, not left to the test's time-out.
    const response = await fetch(`${base}${path}`, {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
      signal: AbortSignal.timeout(30000),
    }).catch((error) => {
      throw new Error(`WebDriver ${method} ${path}: ${error.message}`);
    });
    const { value } = await response.json();
    if (value?.error)
      throw new Error(`WebDriver ${method} ${path}: ${value.error} ${value.message}`);
    return value;
  };
  for (let tries = 0; ; ++tries) {
    try {
      await call('GET', '/status');
      break;
    } catch (error) {
      if (tries > 100)
        throw new Error(`WebKitWebDriver did not start: ${error.message} ${log}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  const { sessionId, capabilities } = await call('POST', '/session', { capabilities: { alwaysMatch: {
    pageLoadStrategy: 'eager',
    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
  } } });
  const session = (path) => `/session/${sessionId}${path}`;
  const framed = width < narrowest;
  const windowSize = framed ? { width: 800, height: height + 100 } : { width, height };

  // The window's outer size less its own bars gives the view asked for.
  let rect = await call('POST', session('/window/rect'), windowSize);
  const [innerWidth, innerHeight] = await call('POST', session('/execute/sync'), { script: 'return [innerWidth, innerHeight]', args: [] });
  if (!framed && (innerWidth !== width || innerHeight !== height))
    rect = await call('POST', session('/window/rect'), { width: 2 * width - innerWidth, height: 2 * height - innerHeight });

  const run = (script, args = []) => call('POST', session('/execute/sync'), { script, args });
  const element = async (id) => {
    const found = await call('POST', session('/element'), { using: 'css selector', value: `#${id}` });
    return Object.values(found)[0];
  };
  const keys = { Tab: '\uE004', Space: ' ' };
  let site = '';
  // What each page heard, gathered before the next replaces it.
  const heard = [];
  const gather = async () => {
    if (site)
      heard.push(...await run('return window.__heard ?? []'));
  };
  const enter = async () => {
    if (!framed)
      return;
    await call('POST', session('/frame'), { id: null });
    await call('POST', session('/frame'), { id: 0 });
  };
  const open = async (url) => {
    await gather();
    site = url;
    if (framed) {
      await call('POST', session('/frame'), { id: null });
      await call('POST', session('/url'), { url: new URL('/frame-of-a-phone', url).href });
      await run(`document.body.innerHTML = ''; document.body.style.margin = '0';
        const frame = document.createElement('iframe');
        frame.style = 'border: 0; width: ${width}px; height: ${height}px';
        frame.src = arguments[0];
        document.body.append(frame);`, [url]);
      // The frame's document, once the page's own has replaced the first.
      for (;;) {
        const there = await run('return document.querySelector("iframe").contentDocument?.getElementById("Form1") ? 1 : 0');
        if (there)
          break;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      await enter();
    } else
      await call('POST', session('/url'), { url });
    await run(listen);
  };
  return {
    engine: 'webkit',
    touch: false,
    how: framed ? `a ${width}x${height} frame in a ${rect.width}x${rect.height} window` : `a ${rect.width}x${rect.height} window`,
    version: `WebKitGTK ${capabilities.browserVersion}`,
    open,
    reload: () => open(site),
    read: (body) => run(body),
    click: async (id) => call('POST', session(`/element/${await element(id)}/click`), {}).catch((error) => {
      throw new Error(`pressing ${id}: ${error.message}`);
    }),
    type: async (id, typed) => {
      const box = await element(id);
      await call('POST', session(`/element/${box}/clear`), {});
      if (typed)
        await call('POST', session(`/element/${box}/value`), { text: typed });
    },
    key: async (name) => call('POST', session('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value: keys[name] }, { type: 'keyUp', value: keys[name] }] }] }),
    messages: async () => {
      await gather();
      site = '';
      return heard;
    },
    close: async () => {
      await call('DELETE', session('')).catch(() => {});
      process.off('exit', end);
      end();
      screen.stop();
    },
  };
}
