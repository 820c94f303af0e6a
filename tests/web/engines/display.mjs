// A virtual X display of its own for a browser driven by real key presses:
// Xvfb picks a free display number (-displayfd), keeps its keymap across
// clients (-noreset; after a reset xdotool drops the characters it types)
// and has a Russian layout beside the US one, for the Cyrillic х.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const hasCommand = (name) => {
  try {
    execFileSync('sh', ['-c', `command -v ${name}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
};

export async function startDisplay() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', '1400x1100x24'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  // Gone with the test's process, however it ends, and the browser on it
  // with its display.
  const stop = () => server.kill();
  process.once('exit', stop);
  let errors = '';
  server.stderr.on('data', (chunk) => { errors += chunk; });
  const number = await new Promise((resolve, reject) => {
    let out = '';
    server.stdio[3].on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n'))
        resolve(out.trim());
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  const display = `:${number}`;
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  await run('setxkbmap', ['-layout', 'us,ru'], { env });
  return {
    display,
    env,
    // Real key presses and typing, to the window that has the X focus.
    xdotool: (...args) => run('xdotool', args, { env }),
    stop: () => {
      process.off('exit', stop);
      stop();
    },
  };
}
