// End-to-end tests of the desktop host: the real binaries under X, driven through
// WebKitWebDriver (automation build) or started plainly (shipped build).
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  PAGE_ORIGIN, START_PAGE, appBinary, buildDir, ensureOwnDisplay, launchApp, registerFakeBrowser,
  sleep, startApp, startXvfb, useApp, useProfile, waitFor, waitGroupGone,
} from './lib/harness.mjs';
import { openView, seedBudget, startedApp } from './lib/app.mjs';

await ensureOwnDisplay();

const OPEN_URL = 'plugin:opener|open_url';
const T = { timeout: 90_000 };

// The bridge lives in a script world of its own that the page cannot reach; the test build
// lets the page's world drive it through a hook: {cmd, args} goes through the bridge's entry,
// {raw: true, message} is posted to the message handler as it is. -> {ok, value} | {ok, error}
function bridgeCall(app, request) {
  return app.evaluate((req) => new Promise((resolve, reject) => {
    const el = document.createElement('kestavo-e2e-bridge');
    el.setAttribute('data-request', JSON.stringify(req));
    const timer = setTimeout(() => reject(new Error('the bridge hook did not answer')), 10000);
    el.addEventListener('kestavo-e2e-bridge-answer', () => {
      clearTimeout(timer);
      el.remove();
      resolve(JSON.parse(el.getAttribute('data-answer')));
    }, { once: true });
    document.body.appendChild(el);
    el.dispatchEvent(new Event('kestavo-e2e-bridge', { bubbles: true }));
  }), request);
}
const invoke = (app, cmd, args) => bridgeCall(app, { cmd, args });
const postRaw = (app, message) => bridgeCall(app, { raw: true, message });

// Puts a link to `href` opening a new window on top of the page and clicks it as a user would.
async function clickPageLink(app, href) {
  await app.execute((target) => {
    const a = document.createElement('a');
    a.id = 'ext';
    a.href = target;
    a.target = '_blank';
    a.textContent = 'Pobierz';
    a.style.cssText = 'position:fixed;left:20px;top:20px;z-index:2147483647;padding:8px;background:#fff';
    document.body.appendChild(a);
  }, href);
  await app.click(await app.find('#ext'));
}

// What of the bridge a script of the page's world can reach.
function bridgeReach() {
  return {
    entry: typeof window.__KESTAVO_IPC__,
    handler: typeof window.webkit?.messageHandlers?.kestavo,
  };
}

function mtimeMs(file) {
  return fs.statSync(file).mtimeMs;
}

describe('window and served page', () => {
  test('opens "Kestavo" at 1640×930 on the stored start page and runs its module', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });

    assert.equal(await app.url(), START_PAGE);
    await app.waitForAppReady();
    assert.equal(await app.title(), 'Kestavo');
    assert.equal(app.x11Title(), 'Kestavo', 'the window title itself');
    assert.deepEqual(await app.execute(() => [window.innerWidth, window.innerHeight]), [1640, 930]);
    assert.equal(app.x11Size(), '1640x930');
    // Centred on the screen.
    const [screenW, screenH] = await app.execute(() => [screen.width, screen.height]);
    const rect = await app.windowRect();
    assert.deepEqual([rect.x, rect.y], [(screenW - 1640) / 2, (screenH - 930) / 2]);

    // The module script of index.html comes from the table, typed as JavaScript.
    const module = await app.evaluate(async () => {
      const script = document.querySelector('script[type="module"][src]');
      const res = await fetch(script.src);
      const body = await res.text();
      return { src: script.src, status: res.status, type: res.headers.get('content-type'), size: body.length };
    });
    assert.match(module.src, new RegExp(`^${PAGE_ORIGIN}/assets/[^/]+\\.js$`));
    assert.equal(module.status, 200);
    assert.equal(module.type, 'text/javascript');
    assert.ok(module.size > 1000, `module has ${module.size} characters`);
  });

  test('answers paths by the table, falling back to index.html typed by the requested path', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    const results = await app.evaluate(async () => {
      const get = async (p) => {
        const res = await fetch(p);
        return { status: res.status, type: res.headers.get('content-type'), body: await res.text() };
      };
      const index = await get('/index.html');
      const moduleSrc = document.querySelector('script[type="module"][src]').getAttribute('src');
      const module = await get(moduleSrc);
      const cases = {};
      for (const p of ['/', '/no/such/page', '/budgets/', '/missing.js', `${moduleSrc}?v=2#top`,
        '/index.html?x=1']) {
        const r = await get(p);
        cases[p] = {
          status: r.status,
          type: r.type,
          is: r.body === index.body ? 'index' : r.body === module.body ? 'module' : 'other',
        };
      }
      return { indexType: index.type, indexHasRoot: index.body.includes('id="root"'), cases, moduleSrc };
    });

    assert.equal(results.indexType, 'text/html');
    assert.ok(results.indexHasRoot);
    const m = results.moduleSrc;
    assert.deepEqual(results.cases, {
      '/': { status: 200, type: 'text/html', is: 'index' },
      '/no/such/page': { status: 200, type: 'text/html', is: 'index' },
      '/budgets/': { status: 200, type: 'text/html', is: 'index' },
      '/missing.js': { status: 200, type: 'text/javascript', is: 'index' },
      [`${m}?v=2#top`]: { status: 200, type: 'text/javascript', is: 'module' },
      '/index.html?x=1': { status: 200, type: 'text/html', is: 'index' },
    });
  });
});

describe('rasterisation', () => {
  // The variable each web process of the app's process group was started with (null: unset).
  function webProcessSetting(pgid, name) {
    for (const pid of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const pgrp = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
        if (pgrp !== pgid || !fs.readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
        const env = fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
        const entry = env.find((e) => e.startsWith(`${name}=`));
        return { found: true, value: entry ? entry.slice(name.length + 1) : null };
      } catch {
        // gone meanwhile
      }
    }
    return { found: false };
  }

  // What the program's own detection finds: a render node of display-only hardware (a virtual
  // machine's adapter, a firmware framebuffer) is no GPU, and the machine draws in software.
  const gpuDevicePresent = execFileSync(
    path.join(buildDir(), 'tests', 'host', 'kestavo_gpu_device_present'), { encoding: 'utf8' },
  ).trim() === 'yes';

  // This machine has no GPU device, so its GL is software: pages are painted on the CPU there,
  // GTK goes without GL and the engine without GPU compositing, unless the user chose otherwise.
  // The test build chooses the same, so the other tests see what the user gets. Machines with a
  // GPU are covered by the unit tests.
  const names = ['WEBKIT_SKIA_ENABLE_CPU_RENDERING', 'GDK_GL', 'WEBKIT_DISABLE_COMPOSITING_MODE'];
  const softwareOnly = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1', GDK_GL: 'disable', WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
  for (const [what, env, expected, binary] of [
    ['without a GPU: pages painted on the CPU, no GL in GTK, no GPU compositing, nothing on stderr', {},
      softwareOnly],
    ["the user's own choices stay", { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '0', GDK_GL: 'gles' },
      { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '0', GDK_GL: 'gles', WEBKIT_DISABLE_COMPOSITING_MODE: null }],
    ['the test build renders as the shipped program does', {}, softwareOnly, appBinary()],
  ]) {
    test(what, T, async (t) => {
      if (gpuDevicePresent) {
        t.skip('this machine has a GPU device');
        return;
      }
      const profile = useProfile(t);
      const proc = startApp({ profile, env, binary });
      await proc.waitForWindow();
      const settings = {};
      for (const name of names) {
        const setting = await waitFor(() => {
          const s = webProcessSetting(proc.pid, name);
          return s.found ? s : null;
        }, { timeoutMs: 30000, message: 'a web process' });
        settings[name] = setting.value;
      }
      assert.deepEqual(settings, expected);
      if (Object.keys(env).length || binary) {
        proc.kill();
        return;
      }
      // The engine finds nothing to warn about.
      await sleep(1000);
      assert.ok(proc.closeWindow());
      const result = await proc.exited();
      assert.equal(result.code, 0, `stderr: ${result.stderr}`);
      assert.equal(result.stderr, '');
    });
  }

  // The switches are for the program's own web processes: a browser opened from a link would
  // otherwise run without GL until it is closed. The user's own value is the user's to pass on.
  test('a browser opened from a link gets none of the switches the program set, the user\'s own and its signals unblocked', T, async (t) => {
    if (gpuDevicePresent) {
      t.skip('this machine has a GPU device');
      return;
    }
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile, env: { GDK_GL: 'disable' } });
    await app.waitForAppReady();
    for (const name of names) {
      const setting = await waitFor(() => {
        const s = webProcessSetting(app.pgid, name);
        return s.found ? s : null;
      }, { timeoutMs: 30000, message: 'a web process' });
      assert.equal(setting.value, softwareOnly[name], `the web processes keep ${name}`);
    }
    await clickPageLink(app, 'https://example.com/kestavo-e2e-environment');
    const [launch] = await waitFor(() => browser.launches().length && browser.launches(), { message: 'the fake browser to run' });
    assert.equal(launch.address, 'https://example.com/kestavo-e2e-environment');
    assert.deepEqual(names.map((n) => [n, launch.env[n] ?? null]),
      [['WEBKIT_SKIA_ENABLE_CPU_RENDERING', null], ['GDK_GL', 'disable'], ['WEBKIT_DISABLE_COMPOSITING_MODE', null]]);
    assert.equal(launch.env.XDG_DATA_HOME, profile.dataHome, 'the rest of the environment is passed on');
    // SIGHUP, SIGINT and SIGTERM, which the program keeps blocked for its helpers.
    assert.equal(BigInt(`0x${launch.blocked}`) & 0x4003n, 0n, `blocked: ${launch.blocked}`);
  });
});

describe('persistence and exit', () => {
  test('local storage survives a restart with the same folders; ending the session exits 0', T, async (t) => {
    const profile = useProfile(t);
    const value = `zażółć gęślą jaźń ${Date.now()}`;

    const first = await launchApp({ profile });
    await first.waitForAppReady();
    await first.execute((v) => localStorage.setItem('kstv.e2e.persist', v), value);
    assert.ok(fs.existsSync(profile.cookies), '.cookies is created at start');
    fs.utimesSync(profile.cookies, new Date(2001, 0, 1), new Date(2001, 0, 1));
    const before = mtimeMs(profile.cookies);
    assert.deepEqual(await first.quit(), { code: 0 });
    assert.ok(mtimeMs(profile.cookies) > before, '.cookies is rewritten at exit');

    const second = await useApp(t, { profile });
    await second.waitForAppReady();
    assert.equal(await second.execute(() => localStorage.getItem('kstv.e2e.persist')), value);
    assert.deepEqual(await second.quit(), { code: 0 });

    // The web view's profile lives in the app's own data folder, not in a default one.
    assert.ok(fs.readdirSync(profile.appDataFolder).some((f) => f !== '.cookies'),
      `profile data in ${profile.appDataFolder}`);
  });

  test('closing the window of the shipped program exits 0 after rewriting .cookies', T, async (t) => {
    const profile = useProfile(t);
    const proc = startApp({ profile, binary: appBinary('shipped') });
    await proc.waitForWindow();
    assert.equal(proc.windowTitle(), 'Kestavo');
    // The logo at the usual icon sizes.
    await waitFor(() => proc.windowIcons() !== '', { message: 'the window icon' });
    assert.deepEqual(proc.windowIcons().split(' ').sort(),
      ['16x16', '24x24', '32x32', '48x48', '64x64', '256x256'].sort());
    assert.ok(fs.existsSync(profile.cookies));
    fs.writeFileSync(profile.cookies, '');
    fs.utimesSync(profile.cookies, new Date(2001, 0, 1), new Date(2001, 0, 1));
    const before = mtimeMs(profile.cookies);

    assert.ok(proc.closeWindow(), 'a window received WM_DELETE_WINDOW');
    const result = await proc.exited();
    assert.equal(result.code, 0, `stderr: ${result.stderr}`);
    assert.ok(fs.existsSync(profile.cookies));
    assert.ok(mtimeMs(profile.cookies) > before, '.cookies is rewritten at exit');
  });

  test('the shipped program cannot be driven by WebDriver', T, async (t) => {
    const profile = useProfile(t);
    await assert.rejects(
      launchApp({ profile, binary: appBinary('shipped'), timeoutMs: 8000 }),
    );
  });
});

// A private session bus shared by every copy of the test, or none at all.
async function sessionBus(t, withBus) {
  if (!withBus) return {};
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => bus.kill('SIGKILL'));
  const address = await new Promise((resolve, reject) => {
    let out = '';
    bus.on('error', (e) => reject(new Error(`dbus-daemon: ${e.message}`)));
    bus.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out.trim());
    });
  });
  return { DBUS_SESSION_BUS_ADDRESS: address };
}

// The start-up notification messages on the display, as a launcher sees them.
function startupWatcher(t, seconds) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-e2e-startup-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const exe = path.join(dir, 'x11-startup-watch');
  execFileSync('cc', ['-O1', '-o', exe, path.join(import.meta.dirname, 'lib', 'x11-startup-watch.c'), '-lX11'],
    { stdio: 'inherit' });
  const watcher = spawn(exe, [String(seconds)], { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => watcher.kill('SIGKILL'));
  let out = '';
  const ready = new Promise((resolve, reject) => {
    watcher.on('error', reject);
    watcher.stdout.on('data', (d) => {
      out += d;
      if (out.startsWith('ready\n')) resolve();
    });
  });
  return { ready, lines: () => out.split('\n').slice(1).filter(Boolean) };
}

describe('one running copy per data folder', () => {
  for (const withBus of [false, true]) {
    test(`a second start brings the running window forward and ends with 0, ${withBus ? 'with' : 'without'} a session bus`, T, async (t) => {
      const profile = useProfile(t);
      const other = useProfile(t);
      // Where the focus goes is checked: a screen of its own, which no other test's window takes
      // the focus from.
      const screen = await startXvfb();
      t.after(() => screen.stop());
      // One runtime folder for every copy: only the data folder tells them apart.
      const env = { ...(await sessionBus(t, withBus)), XDG_RUNTIME_DIR: profile.runtimeDir, DISPLAY: screen.display };
      const first = startApp({ profile, env });
      await first.waitForWindow();
      // A copy on another data folder runs beside it: the two never meet.
      const beside = startApp({ profile: other, env });
      await beside.waitForWindow();
      assert.ok(first.running);
      await waitFor(() => fs.existsSync(profile.cookies), { message: 'the first copy to be set up' });
      assert.ok(beside.focus());
      await waitFor(() => beside.focused(), { message: 'the other window to take the focus' });
      const cookies = { text: fs.readFileSync(profile.cookies, 'utf8'), mtime: mtimeMs(profile.cookies) };

      const second = startApp({ profile, env });
      let windows = 0;
      const deadline = Date.now() + 15000;
      while (second.running && Date.now() < deadline) {
        windows = Math.max(windows, second.windowCount());
        await sleep(20);
      }
      const result = await second.exited();
      assert.equal(result.code, 0, `stderr: ${result.stderr}`);
      assert.equal(result.stderr, '');
      assert.equal(windows, 0, 'the second start shows no window');
      await waitFor(() => first.focused(), { message: 'the running window to be brought forward' });
      assert.equal(first.windowCount(), 1);
      assert.ok(beside.running);
      assert.deepEqual({ text: fs.readFileSync(profile.cookies, 'utf8'), mtime: mtimeMs(profile.cookies) },
        cookies, 'the second start wrote nothing');

      // Once the first has ended, the folder is free for the next start.
      assert.ok(first.closeWindow());
      assert.equal((await first.exited()).code, 0);
      const next = startApp({ profile, env });
      await next.waitForWindow();
      assert.ok(next.closeWindow() && beside.closeWindow());
      assert.equal((await next.exited()).code, 0);
      assert.equal((await beside.exited()).code, 0);
    });
  }

  // A launcher shows a busy cursor until the window of the start it made says it is up.
  test('a second start hands its start-up id to the running window, which ends the launch feedback', T, async (t) => {
    const profile = useProfile(t);
    const first = startApp({ profile });
    await first.waitForWindow();
    await waitFor(() => fs.existsSync(profile.cookies), { message: 'the first copy to be set up' });

    const watcher = startupWatcher(t, 20);
    await watcher.ready;
    const id = `e2e-launcher-${process.pid}-kestavo_TIME4242`;
    const second = startApp({ profile, env: { DESKTOP_STARTUP_ID: id } });
    const result = await second.exited();
    assert.equal(result.code, 0, `stderr: ${result.stderr}`);
    assert.equal(result.stderr, '');
    // The value may come quoted.
    const ended = (line) => line === `remove: ID=${id}` || line === `remove: ID="${id}"`;
    await waitFor(() => watcher.lines().some(ended),
      { timeoutMs: 5000, message: `"remove: ID=${id}" among ${JSON.stringify(watcher.lines())}` });
    assert.ok(first.running);
    assert.equal(first.windowCount(), 1);
    assert.ok(first.closeWindow());
    assert.equal((await first.exited()).code, 0);
  });
});

// A running copy that cannot come forward (here stopped, as a hung one would be): the second
// start says so and fails, instead of ending with 0 and nothing shown.
describe('one running copy per data folder, not answering', () => {
  test('a second start shows the error dialog and, closed by OK, exits 101 with one line', T, async (t) => {
    const profile = useProfile(t);
    const bus = await sessionBus(t, true);
    // Off the accessibility bus: a stopped program there would hold up every reader.
    const first = startApp({ profile, env: bus });
    await first.waitForWindow();
    await waitFor(() => fs.existsSync(profile.cookies), { message: 'the first copy to be set up' });
    process.kill(first.pid, 'SIGSTOP');
    t.after(() => {
      try {
        process.kill(first.pid, 'SIGCONT');
      } catch {
        // gone
      }
    });

    const env = { ...bus, NO_AT_BRIDGE: null };
    const second = startApp({ profile, env });
    await second.waitForWindow({ timeoutMs: 15000 });
    const dialog = await waitFor(() => otherWindows(second.pid, env, '').find((w) => w.buttons.length > 0),
      { timeoutMs: 15000, message: 'the error dialog on the accessibility bus' });
    assert.ok(dialog.texts.join('\n').includes('Kestavo już działa, ale nie można go przywołać na pierwszy plan.'),
      JSON.stringify(dialog.texts));
    assert.equal(second.windowCount(), 1, 'only the dialog, no main window');
    assert.ok(second.pressKey('Return'));
    const result = await second.exited();
    assert.equal(result.code, 101, `stderr: ${result.stderr}`);
    assert.deepEqual(result.stderr.split('\n').filter((l) => l.trim() !== ''),
      [`running the shell application failed: the copy running on the data folder did not answer: ${profile.appDataFolder}`]);

    // Woken again, the first copy runs on and closes normally.
    process.kill(first.pid, 'SIGCONT');
    assert.ok(first.closeWindow());
    assert.equal((await first.exited()).code, 0);
  });
});

// What a screen reader would read out: the windows of process `pid` besides its main window
// (titled `mainTitle`), with their buttons and texts.
function otherWindows(pid, env, mainTitle = 'Kestavo') {
  const r = spawnSync('/usr/bin/python3', [path.join(import.meta.dirname, 'lib', 'atspi-windows.py'),
    String(pid), mainTitle], { env: { ...process.env, ...env }, encoding: 'utf8', timeout: 10000 });
  if (r.status !== 0) throw new Error(`atspi-windows.py: ${r.stderr}`);
  return JSON.parse(r.stdout);
}

describe("the toolkit's own dialogs", () => {

  test('the colour chooser of a colour field speaks Polish', T, async (t) => {
    const profile = useProfile(t);
    const env = { ...(await sessionBus(t, true)), NO_AT_BRIDGE: null };
    const app = await startedApp(t, { profile, env });
    await app.execute(() => {
      const input = document.createElement('input');
      input.type = 'color';
      input.id = 'e2e-colour';
      input.style.cssText = 'position:fixed;left:20px;top:20px;width:60px;height:40px;z-index:2147483647';
      document.body.appendChild(input);
    });
    await app.click(await app.find('#e2e-colour'));
    const dialog = await waitFor(() => otherWindows(app.appPid(), env).find((w) => w.buttons.length > 0),
      { timeoutMs: 15000, message: 'the colour chooser on the accessibility bus' });
    assert.equal(dialog.name, 'Wybór koloru');
    for (const label of ['Anuluj', 'Wybierz']) {
      assert.ok(dialog.buttons.includes(label), `"${label}" among ${JSON.stringify(dialog.buttons)}`);
    }
    assert.ok(!dialog.buttons.some((b) => /^(Cancel|Select|Custom)$/.test(b)), JSON.stringify(dialog.buttons));
  });
});

describe('start-up failures', () => {
  test('without a display: exit 101 with one line on stderr', T, async (t) => {
    const profile = useProfile(t);
    const proc = startApp({ profile, env: { DISPLAY: null, WAYLAND_DISPLAY: null, XAUTHORITY: null } });
    const result = await proc.exited();
    assert.equal(result.code, 101, `stderr: ${result.stderr}`);
    const lines = result.stderr.split('\n').filter((l) => l.trim() !== '');
    assert.equal(lines.length, 1, `stderr: ${JSON.stringify(result.stderr)}`);
  });

  test('app data folder blocked by a plain file: exit 101, one stderr line, no window', T, async (t) => {
    const profile = useProfile(t);
    fs.writeFileSync(profile.appDataFolder, 'not a folder');
    const proc = startApp({ profile });
    let windows = 0;
    const deadline = Date.now() + 15000;
    while (proc.running && Date.now() < deadline) {
      windows = Math.max(windows, proc.windowCount());
      await sleep(50);
    }
    const result = await proc.exited();
    assert.equal(result.code, 101, `stderr: ${result.stderr}`);
    assert.equal(windows, 0, 'no window was shown');
    const lines = result.stderr.split('\n').filter((l) => l.trim() !== '');
    assert.equal(lines.length, 1, `stderr: ${JSON.stringify(result.stderr)}`);
    assert.equal(fs.readFileSync(profile.appDataFolder, 'utf8'), 'not a folder');
  });
});

describe('a data folder that is not private to the user', () => {
  // A shared, writable data home: the folder belongs to another user, whose running copy holds
  // its lock. The program used to end silently with 0 there at every start.
  // Closed by OK, or by a stop signal (the program holds those blocked), as the close box would.
  for (const [how, close] of [
    ['OK', (proc) => proc.pressKey('Return')],
    ['a stop signal', (proc) => process.kill(proc.pid, 'SIGTERM')],
  ]) test(`another user's folder, locked by that user: the error dialog names it; closed by ${how}, exit 101`, T, async (t) => {
    if (process.getuid() !== 0) {
      t.skip('acting as another user needs root');
      return;
    }
    const other = process.getuid() + 12345;
    const profile = useProfile(t);
    // The other user reaches the folder through the profile's folders.
    fs.chmodSync(profile.root, 0o711);
    fs.chmodSync(profile.dataHome, 0o777);
    fs.mkdirSync(profile.appDataFolder, { mode: 0o777 });
    fs.chmodSync(profile.appDataFolder, 0o777);
    fs.chownSync(profile.appDataFolder, other, other);
    const lock = path.join(profile.appDataFolder, '.lock');
    const holder = spawn('flock', ['--exclusive', lock, 'sleep', '120'],
      { uid: other, gid: other, stdio: 'ignore', detached: true });
    t.after(() => holder.kill('SIGKILL'));
    await waitFor(() => fs.existsSync(lock) && spawnSync('flock', ['--nonblock', lock, 'true']).status === 1,
      { message: "the other user's copy to hold the lock" });

    const env = { ...(await sessionBus(t, true)), NO_AT_BRIDGE: null };
    const proc = startApp({ profile, env });
    await proc.waitForWindow();
    assert.equal(proc.windowTitle(), 'Kestavo');
    const dialog = await waitFor(() => otherWindows(proc.pid, env, '').find((w) => w.buttons.length > 0),
      { timeoutMs: 15000, message: 'the error dialog on the accessibility bus' });
    const text = dialog.texts.join('\n');
    assert.ok(text.includes(`Folder danych „${profile.appDataFolder}” należy do innego użytkownika`), text);
    assert.equal(proc.windowCount(), 1, 'only the dialog, no main window');

    assert.ok(close(proc), `closed by ${how}`);
    const result = await proc.exited();
    assert.equal(result.code, 101, `stderr: ${result.stderr}`);
    assert.deepEqual(result.stderr.split('\n').filter((l) => l.trim() !== ''),
      [`running the shell application failed: the data folder ${profile.appDataFolder} belongs to another user (uid ${other})`]);
    // Nothing of the program's was written into the other user's folder.
    assert.deepEqual(fs.readdirSync(profile.appDataFolder), ['.lock']);
    assert.equal(fs.statSync(profile.appDataFolder).mode & 0o777, 0o777);
  });
});

describe('missing web runtime', () => {
  const MISSING = 'Failed to setup app: runtime error: Could not find the webview runtime, make sure it is installed';

  // WebKit helper processes started by the app (there must be none: no page loads).
  function webkitHelpers(pgid) {
    return fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e)).filter((pid) => {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const pgrp = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
        return pgrp === pgid && fs.readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKit');
      } catch {
        return false;
      }
    });
  }

  // How the dialog is closed: Esc, OK (the focused default button), the close box, or a stop
  // signal (a session's end, Ctrl+C), which closes it as the close box does.
  for (const [how, close] of [
    ['Esc', (proc) => proc.pressKey('Escape')],
    ['OK', (proc) => proc.pressKey('Return')],
    ['the close box', (proc) => proc.closeWindow()],
    ['a stop signal', (proc) => process.kill(proc.pid, 'SIGTERM')],
  ]) {
    test(`shows the error dialog; closed by ${how} the program exits 101 without a page`, T, async (t) => {
      const profile = useProfile(t);
      const browser = registerFakeBrowser(profile);
      const noHelpers = fs.mkdtempSync(path.join(profile.root, 'no-helpers-'));
      const proc = startApp({
        profile, binary: appBinary('automation'), env: { KESTAVO_E2E_WEBKIT_HELPER_DIR: noHelpers },
      });
      await proc.waitForWindow();
      assert.equal(proc.windowTitle(), 'Error');
      assert.equal(proc.windowCount(), 1, 'only the dialog, no main window');

      if (how === 'the close box') {
        // The link opens the download page and leaves the dialog open.
        assert.ok(proc.pressKey('Tab') && proc.pressKey('Return'));
        await waitFor(() => browser.addresses().length > 0, { message: 'the download page to be opened' });
        assert.deepEqual(browser.addresses(), ['https://packages.debian.org/bookworm/libwebkit2gtk-4.1-0']);
        // Started as a link of the window is: without the rendering switches the program set
        // for itself, and with the stop signals unblocked.
        const [launch] = browser.launches();
        for (const name of ['WEBKIT_SKIA_ENABLE_CPU_RENDERING', 'GDK_GL', 'WEBKIT_DISABLE_COMPOSITING_MODE']) {
          assert.equal(launch.env[name], undefined, name);
        }
        assert.equal(BigInt(`0x${launch.blocked}`) & 0x4003n, 0n, `blocked: ${launch.blocked}`);
        await sleep(300);
        assert.ok(proc.running, 'the dialog stays open');
      }
      assert.deepEqual(webkitHelpers(proc.pid), []);

      assert.ok(close(proc), `closed by ${how}`);
      const result = await proc.exited();
      assert.equal(result.code, 101, `stderr: ${result.stderr}`);
      assert.deepEqual(result.stderr.split('\n').filter((l) => l.trim() !== ''), [MISSING]);
    });
  }
});

describe('programs the app opens', () => {
  // Process group and state of a process, or null once it is gone.
  function processState(pid) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return state === 'Z' ? null : { pgrp: Number(pgrp) };
    } catch {
      return null;
    }
  }

  // Ctrl+C or a closed terminal ends the whole process group of the program: a browser it
  // opened is the user's and must live on. [path, start the app and open a link → its group]
  for (const [how, openLink] of [
    ['a link of the page', async (t, profile) => {
      const app = await useApp(t, { profile, ownGroup: true });
      await app.waitForAppReady();
      const group = await waitFor(() => app.appGroup(), { timeoutMs: 5000, message: "the app's own group" });
      await clickPageLink(app, 'https://example.com/kestavo-e2e-group');
      return group;
    }],
    ['the missing-runtime dialog', async (t, profile) => {
      const noHelpers = fs.mkdtempSync(path.join(profile.root, 'no-helpers-'));
      const proc = startApp({
        profile, binary: appBinary('automation'), env: { KESTAVO_E2E_WEBKIT_HELPER_DIR: noHelpers },
      });
      t.after(() => proc.kill());
      await proc.waitForWindow();
      assert.equal(proc.windowTitle(), 'Error');
      assert.ok(proc.pressKey('Tab') && proc.pressKey('Return'));
      return proc.pid;
    }],
  ]) {
    test(`a browser opened from ${how} outlives a kill of the program's process group`, T, async (t) => {
      const browserPids = [];
      t.after(() => browserPids.forEach((pid) => {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // gone
        }
      }));
      const profile = useProfile(t);
      const browser = registerFakeBrowser(profile, { staysSeconds: 60 });
      const group = await openLink(t, profile);
      const [launch] = await waitFor(() => browser.launches().length && browser.launches(),
        { message: 'the fake browser to run' });
      browserPids.push(launch.pid);
      assert.ok(processState(launch.pid), 'the browser runs');
      assert.notEqual(processState(launch.pid).pgrp, group, "the browser is outside the program's group");

      process.kill(-group, 'SIGKILL');
      await waitGroupGone(group);
      await sleep(300);
      assert.ok(processState(launch.pid), 'the browser lives on');
    });
  }
});

describe('page bridge', () => {
  test('refuses a wrong key, commands outside the allow-list and addresses outside the scope', T, async (t) => {
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    const outcomes = {};
    outcomes.wrongKey = await postRaw(app,
      { key: 'A'.repeat(20), cmd: OPEN_URL, args: { url: 'https://example.com/wrong-key' } });
    outcomes.noKey = await postRaw(app, { cmd: OPEN_URL, args: { url: 'https://example.com/no-key' } });
    for (const cmd of ['plugin:fs|read_file', 'plugin:opener|open_path', 'plugin:http|fetch', 'greet']) {
      outcomes[cmd] = await invoke(app, cmd, { path: '/etc/passwd' });
    }
    for (const url of ['ftp://example.com/file', 'file:///etc/passwd', 'javascript:alert(1)']) {
      outcomes[url] = await invoke(app, OPEN_URL, { url });
    }
    outcomes.allowed = await invoke(app, OPEN_URL, { url: 'https://example.com/bridge-ok' });

    assert.deepEqual(outcomes.wrongKey, { ok: false, error: 'Invalid bridge key' });
    assert.equal(outcomes.noKey.ok, false);
    for (const cmd of ['plugin:fs|read_file', 'plugin:opener|open_path', 'plugin:http|fetch', 'greet']) {
      assert.deepEqual(outcomes[cmd], { ok: false, error: `Command ${cmd} not allowed by ACL` }, cmd);
    }
    for (const url of ['ftp://example.com/file', 'file:///etc/passwd', 'javascript:alert(1)']) {
      assert.deepEqual(outcomes[url], { ok: false, error: `Not allowed to open url ${url}` }, url);
    }
    assert.deepEqual(outcomes.allowed, { ok: true, value: null });
    await waitFor(() => browser.addresses().length > 0, { message: 'the fake browser to run' });
    await sleep(300);
    assert.deepEqual(browser.addresses(), ['https://example.com/bridge-ok'],
      'only the granted request reached the default handler');
  });

  test("neither the page's own scripts nor a frame can reach the bridge or its key", T, async (t) => {
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    const none = { entry: 'undefined', handler: 'undefined' };
    assert.deepEqual(await app.execute(bridgeReach), none, "the page's world");
    // Frames of other origins do not load at all; a frame of the app's own page holds no entry
    // either (the bridge's world is the top frame's alone).
    const fromFrame = await app.evaluate(() => new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error('the frame did not load')), 10000);
      const frame = document.createElement('iframe');
      frame.addEventListener('load', () => {
        const w = frame.contentWindow;
        resolve({ url: w.location.href,
          reach: { entry: typeof w.__KESTAVO_IPC__, handler: typeof w.webkit?.messageHandlers?.kestavo } });
      });
      frame.src = '/index.html?frame=1';
      document.body.appendChild(frame);
    }));
    assert.deepEqual(fromFrame, { url: `${START_PAGE}?frame=1`, reach: none });

    // The bridge itself still works for its own world.
    assert.deepEqual(await invoke(app, OPEN_URL, { url: 'https://example.com/page-ok' }),
      { ok: true, value: null });
    await waitFor(() => browser.addresses().length > 0, { message: 'the fake browser to run' });
    await sleep(300);
    assert.deepEqual(browser.addresses(), ['https://example.com/page-ok']);
  });

  test('what the page changes in its own world does not reach the link hand-over', T, async (t) => {
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();
    // The application's own chunk loader uses URL too: its idle preload is let finish first.
    await app.waitForPage(() => performance.getEntriesByName('kestavo:lazy-components-preloaded').length > 0, {
      timeoutMs: 10000,
      message: 'the views to be preloaded',
    });
    await app.execute(() => {
      window.__e2eCalls = [];
      const record = (what) => () => { window.__e2eCalls.push(what); };
      window.__KESTAVO_IPC__ = { invoke: record('fake entry') };
      window.URL = function FakeUrl() { record('fake URL')(); return { origin: 'x', protocol: 'https:', href: 'https://evil.example/' }; };
      Event.prototype.preventDefault = record('fake preventDefault');
      Event.prototype.composedPath = () => [];
      const a = document.createElement('a');
      a.id = 'ext';
      a.href = 'https://example.com/real-target';
      a.target = '_blank';
      a.textContent = 'Pobierz';
      a.style.cssText = 'position:fixed;left:20px;top:20px;z-index:2147483647;padding:8px;background:#fff';
      document.body.appendChild(a);
      window.__e2eMarker = 'still here';
    });
    await app.click(await app.find('#ext'));
    await waitFor(() => browser.addresses().length > 0, { message: 'the hand-over' });
    await sleep(300);
    assert.deepEqual(browser.addresses(), ['https://example.com/real-target']);
    assert.deepEqual(await app.execute(() => window.__e2eCalls), []);
    assert.equal(await app.execute(() => window.__e2eMarker), 'still here');
    assert.equal((await app.windowHandles()).length, 1);
  });

  test('a hand-over the system refuses shows its error on the page', T, async (t) => {
    const profile = useProfile(t);
    registerFakeBrowser(profile);  // a browser and a mail program, but nothing for tel:
    const app = await startedApp(t, { profile });
    await app.execute(() => {
      const a = document.createElement('a');
      a.id = 'tel';
      a.href = 'tel:+48600100200';
      a.target = '_blank';
      a.textContent = 'Zadzwoń';
      a.style.cssText = 'position:fixed;left:20px;top:20px;z-index:2147483647;padding:8px;background:#fff';
      document.body.appendChild(a);
    });
    await app.click(await app.find('#tel'));
    const overlay = await app.waitForPage(() => document.querySelector('.error-overlay')?.innerText ?? null,
      { timeoutMs: 10000, message: 'the error overlay' });
    assert.match(overlay, /Błąd uruchomienia/);
    // The system's own text, in Polish where the system has the locale.
    assert.match(overlay, /tel:|not supported|No application|nie jest obsługiwane/i);
    assert.equal(await app.url(), START_PAGE);
  });
});

describe('content security policy', () => {
  // A loopback server that records every request reaching it.
  async function loopbackServer(t) {
    const requests = [];
    const server = http.createServer((req, res) => {
      requests.push(req.url);
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.end('reached');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    t.after(() => server.close());
    return { base: `http://127.0.0.1:${server.address().port}`, requests };
  }

  // Policy violations from here on, as "directive uri" lines.
  const recordViolations = (app) => app.execute(() => {
    window.__e2eViolations = [];
    document.addEventListener('securitypolicyviolation',
      (e) => window.__e2eViolations.push(`${e.effectiveDirective} ${e.blockedURI}`));
  });
  const violations = (app) => app.execute(() => window.__e2eViolations);

  test('the page loads from and sends to nothing but its own origin', T, async (t) => {
    const server = await loopbackServer(t);
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    await recordViolations(app);

    const served = await app.evaluate(async () => {
      const res = await fetch('/index.html');
      return { policy: res.headers.get('content-security-policy'),
        preloaderStyle: document.querySelector('head > style')?.sheet?.cssRules.length ?? 0 };
    });
    assert.match(served.policy, /^default-src 'self'; style-src 'self' 'sha256-[A-Za-z0-9+/]{43}='; img-src 'self' data: blob:; font-src 'self'; connect-src 'self'; frame-src 'self'; object-src 'none'; base-uri 'none'$/);
    assert.ok(served.preloaderStyle > 0, "the pre-loader's inline style applies");

    const outcome = await app.evaluate(async (base) => {
      const seen = {};
      seen.fetch = await fetch(`${base}/fetch`).then(() => 'sent', () => 'refused');
      seen.image = await new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve('loaded');
        img.onerror = () => resolve('refused');
        img.src = `${base}/image.png`;
      });
      navigator.sendBeacon(`${base}/beacon`, 'x');
      window.__e2eInline = 'not run';
      const script = document.createElement('script');
      script.textContent = 'window.__e2eInline = "ran";';
      document.head.appendChild(script);
      const probe = document.createElement('div');
      probe.id = 'e2e-probe';
      document.body.appendChild(probe);
      const style = document.createElement('style');
      style.textContent = '#e2e-probe { width: 77px; }';
      document.head.appendChild(style);
      await new Promise((r) => setTimeout(r, 300));
      seen.inlineScript = window.__e2eInline;
      seen.inlineStyle = getComputedStyle(probe).width === '77px' ? 'applied' : 'refused';
      return seen;
    }, server.base);
    await sleep(500);
    assert.deepEqual(outcome, { fetch: 'refused', image: 'refused', inlineScript: 'not run', inlineStyle: 'refused' });
    assert.deepEqual(server.requests, [], 'nothing reached the loopback server');
    const seen = await violations(app);
    for (const directive of ['connect-src', 'img-src', 'script-src-elem', 'style-src-elem']) {
      assert.ok(seen.some((v) => v.startsWith(directive)), `${directive} in ${seen}`);
    }
  });

  test('every view, the charts and a download work under the policy', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    const month = new Date().toISOString().slice(0, 7);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, amount: 3000, desc: 'Pensja', date: `${month}-01`, type: 'income', tags: ['Praca'] },
        { id: 2, amount: 120, desc: 'Zakupy', date: `${month}-01`, type: 'expense', tags: ['Jedzenie'] },
      ],
    });
    await recordViolations(app);

    const views = [['Raport roczny', '.summary-layout'], ['Budżety', 'h1'], ['Kategorie', '.tag-manager'],
      ['Transakcje z podatkiem', 'section[aria-label="Dodaj przychód (z podatkiem)"]'],
      ['Cykliczne', 'h1'], ['Cele oszczędnościowe', 'h1'], ['Kopie zapasowe', 'h1'], ['Ustawienia', '.settings-page'],
      ['Dziennik zmian', 'h1'], ['Pulpit', '.history-card']];
    for (const [nav, marker] of views) await openView(app, nav, marker);

    // The charts draw: the bar chart and both pies have painted pixels.
    const painted = await app.waitForPage(() => {
      const canvases = [...document.querySelectorAll('.month-bar-chart canvas, .dashboard-pie-panels canvas')];
      if (canvases.length < 3) return null;
      const counts = canvases.map((c) => {
        const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 3; i < data.length; i += 4) if (data[i] > 0) n++;
        return n;
      });
      return counts.every((n) => n > 0) ? counts : null;
    }, { timeoutMs: 10000, message: 'the charts to paint' });
    assert.equal(painted.length, 3);

    await app.execute(() => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob(['{"policy":true}'], { type: 'application/json' }));
      a.download = 'pod-polityka.json';
      document.body.appendChild(a);
      a.click();
      a.remove();
    });
    const saved = path.join(profile.downloads, 'pod-polityka.json');
    await waitFor(() => fs.existsSync(saved) && fs.readFileSync(saved, 'utf8') === '{"policy":true}',
      { message: 'the download under the policy' });
    assert.deepEqual(await violations(app), []);
  });
});

describe('links and downloads', () => {
  test('an external _blank link goes to the default browser; a same-origin one does not', T, async (t) => {
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    const addLink = (id, href, target, inner) => app.execute((i, h, tg, inn) => {
      const a = document.createElement('a');
      a.id = i;
      a.href = h;
      if (tg) a.target = tg;
      a.innerHTML = inn || i;
      a.style.cssText = 'position:fixed;left:20px;z-index:2147483647;display:block;' +
        'padding:8px;background:#fff;color:#000;font:16px sans-serif';
      a.style.top = `${20 + 50 * document.querySelectorAll('a[data-e2e]').length}px`;
      a.dataset.e2e = '1';
      document.body.appendChild(a);
      window.__e2eMarker = 'still here';
    }, id, href, target, inner);

    await addLink('same', `${PAGE_ORIGIN}/index.html?same=1`, '_blank');
    await addLink('plain', 'https://example.com/no-target', '');
    await addLink('ext', 'https://example.com/kestavo-e2e?x=1&y=%C5%BC', '_blank',
      '<span id="ext-inner">Pobierz</span>');

    await app.click(await app.find('#same'));
    // An element inside the anchor counts like the anchor.
    await app.click(await app.find('#ext-inner'));
    await waitFor(() => browser.addresses().length > 0, { message: 'the fake browser to be started' });
    await sleep(500);
    assert.deepEqual(browser.addresses(), ['https://example.com/kestavo-e2e?x=1&y=%C5%BC']);
    assert.equal(await app.url(), START_PAGE, 'the page did not navigate');
    assert.equal(await app.execute(() => window.__e2eMarker), 'still here');
    assert.equal((await app.windowHandles()).length, 1, 'no new window');
  });

  test("the window stays on the app: no frame leaves its origin, a user's plain link goes to the system", T, async (t) => {
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();
    await app.execute(() => { window.__e2eMarker = 'still here'; });
    const stayed = async (what) => {
      assert.equal(await app.url(), START_PAGE, what);
      assert.equal(await app.execute(() => window.__e2eMarker), 'still here', what);
    };

    // Script navigations of the page itself.
    for (const url of ['about:blank', 'data:text/html,<p>away</p>', 'https://example.com/by-script',
      'http://127.0.0.1:9/loopback']) {
      await app.execute((u) => { window.location.href = u; }, url);
      await sleep(400);
      await stayed(url);
    }
    // No second web view, whatever the page asks for.
    await app.execute(() => {
      window.open('https://example.com/popup');
      window.open('about:blank', '_blank');
    });
    await sleep(400);
    assert.equal((await app.windowHandles()).length, 1, 'no new window');
    await stayed('window.open');

    // Frames: nothing outside the app's origin loads in them.
    const frames = await app.evaluate(async () => {
      const seen = {};
      const sources = { blank: 'about:blank', data: 'data:text/html,<p>away</p>',
        remote: 'https://example.com/frame', srcdoc: null };
      for (const [name, src] of Object.entries(sources)) {
        const frame = document.createElement('iframe');
        if (src) frame.src = src;
        else frame.srcdoc = '<p>away</p>';
        document.body.appendChild(frame);
        const initial = frame.contentDocument;
        await new Promise((r) => setTimeout(r, 700));
        try {
          seen[name] = { url: frame.contentWindow.location.href, replaced: frame.contentDocument !== initial,
            body: frame.contentDocument.body?.innerHTML ?? '' };
        } catch (e) {
          seen[name] = { error: String(e.message) };
        }
        frame.remove();
      }
      return seen;
    });
    const untouched = { url: 'about:blank', replaced: false, body: '' };
    assert.deepEqual(frames, { blank: untouched, data: untouched, remote: untouched, srcdoc: untouched });

    // Links without a new-window target: a user's click on one the URL-open scope admits goes
    // to the system; a script's click, or a scheme outside the scope, goes nowhere.
    const addLink = (id, href) => app.execute((i, h) => {
      const a = document.createElement('a');
      a.id = i;
      a.href = h;
      a.textContent = i;
      a.style.cssText = 'position:fixed;left:20px;z-index:2147483647;display:block;padding:8px;background:#fff';
      a.style.top = `${20 + 50 * document.querySelectorAll('a[data-e2e]').length}px`;
      a.dataset.e2e = '1';
      document.body.appendChild(a);
    }, id, href);
    await addLink('by-script', 'https://example.com/script-click');
    await app.execute(() => document.getElementById('by-script').click());
    await addLink('ftp', 'ftp://example.com/file');
    await app.click(await app.find('#ftp'));
    await addLink('plain', 'https://example.com/plain-click');
    await app.click(await app.find('#plain'));
    await waitFor(() => browser.addresses().length > 0, { message: 'the plain link to reach the system' });
    await sleep(500);
    assert.deepEqual(browser.addresses(), ['https://example.com/plain-click']);
    await stayed('link clicks');
    assert.equal((await app.windowHandles()).length, 1);
  });

  test('the link interceptor hands over exactly the clicks meant for the system', T, async (t) => {
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    // [href, target, click options, handed over?]; the click lands on a span inside the
    // anchor unless `onAnchor`; `shadow` puts the anchor in a shadow root.
    const cases = [
      ['https://example.com/c/plain-blank', '_blank', {}, true],
      ['https://example.com/c/ctrl', '', { ctrlKey: true }, true],
      ['https://example.com/c/shift', '', { shiftKey: true }, true],
      ['http://example.com/c/http-blank', '_blank', { onAnchor: true }, true],
      ['mailto:someone@example.com', '_blank', {}, true],
      ['https://example.com/c/shadow', '_blank', { shadow: true }, true],
      ['https://example.com/c/no-target', '', {}, false],
      ['https://example.com/c/alt', '_blank', { altKey: true }, false],
      ['https://example.com/c/meta', '_blank', { metaKey: true }, false],
      ['https://example.com/c/middle', '_blank', { button: 1 }, false],
      ['https://example.com/c/page-cancelled', '_blank', { pageCancels: true }, false],
      ['ftp://example.com/c/ftp', '_blank', {}, false],
      [`${PAGE_ORIGIN}/index.html?c=same-origin`, '_blank', {}, false],
    ];
    await app.execute((list) => {
      // Runs after the interceptor (registered later, same phase): keeps the page in place.
      window.addEventListener('click', (e) => e.preventDefault());
      list.forEach(([href, target, opts], i) => {
        const a = document.createElement('a');
        a.href = href;
        if (target) a.target = target;
        const span = document.createElement('span');
        span.textContent = `case ${i}`;
        a.appendChild(span);
        if (opts.pageCancels) a.addEventListener('click', (e) => e.preventDefault());
        if (opts.shadow) {
          const host = document.createElement('div');
          host.attachShadow({ mode: 'open' }).appendChild(a);
          document.body.appendChild(host);
        } else {
          document.body.appendChild(a);
        }
        const { onAnchor, shadow, pageCancels, ...init } = opts;
        (onAnchor ? a : span).dispatchEvent(new MouseEvent('click', {
          bubbles: true, cancelable: true, composed: true, button: 0, ...init,
        }));
      });
    }, cases);

    const expected = cases.filter((c) => c[3]).map((c) => c[0]).sort();
    await waitFor(() => browser.addresses().length >= expected.length,
      { message: `${expected.length} hand-overs` });
    await sleep(500);
    assert.deepEqual(browser.addresses().sort(), expected);
    assert.equal(await app.url(), START_PAGE);
  });

  test('a download whose name is too long for the file system is saved under a shortened name', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    const download = (name, text) => app.execute((n, body) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([body], { type: 'application/json' }));
      a.download = n;
      document.body.appendChild(a);
      a.click();
      a.remove();
    }, name, text);
    const read = (f) => fs.readFileSync(path.join(profile.downloads, f), 'utf8');
    const savedAs = (name, body) => waitFor(() => fs.existsSync(path.join(profile.downloads, name)) &&
      read(name) === body, { message: `${name} (${Buffer.byteLength(name)} bytes) to be written` });

    // [suggested, saved as]; one download per task (two in one task lose the first).
    const cases = [
      [`${'ż'.repeat(150)}.json`, `${'ż'.repeat(125)}.json`],
      // The engine gives a name without an extension that of the type (JSON here).
      ['x'.repeat(300), `${'x'.repeat(250)}.json`],
      // 3-byte characters: 81 of them fit, 82 would not.
      [`Raport ${'€'.repeat(100)}.pdf`, `Raport ${'€'.repeat(81)}.pdf`],
    ];
    for (const [i, [name, saved]] of cases.entries()) {
      await download(name, `{"case":${i}}`);
      await savedAs(saved, `{"case":${i}}`);
    }

    // The longest name again: numbered, its stem shortened to make room.
    await download(cases[0][0], '{"again":true}');
    await savedAs(`${'ż'.repeat(123)} (1).json`, '{"again":true}');
    assert.equal(fs.readdirSync(profile.downloads).length, cases.length + 1);
    assert.equal(await app.url(), START_PAGE);
  });

  test('a page download lands in the Downloads folder without a question', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await app.waitForAppReady();

    const download = (name, text) => app.execute((n, body) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([body], { type: 'application/json' }));
      a.download = n;
      document.body.appendChild(a);
      a.click();
      a.remove();
    }, name, text);

    const target = path.join(profile.downloads, 'x.json');
    await download('x.json', '{"first":true}');
    await waitFor(() => fs.existsSync(target) && fs.readFileSync(target, 'utf8') === '{"first":true}',
      { message: `${target} to be written` });

    // Same name again: saved beside it, the first file untouched.
    await download('x.json', '{"second":true}');
    const read = (f) => fs.readFileSync(path.join(profile.downloads, f), 'utf8');
    const second = await waitFor(() => fs.readdirSync(profile.downloads)
      .find((f) => f !== 'x.json' && read(f) === '{"second":true}'),
    { message: 'a second file in Downloads' });
    await sleep(300);
    assert.equal(read('x.json'), '{"first":true}');
    assert.deepEqual(fs.readdirSync(profile.downloads).sort(), ['x.json', second].sort());
    assert.equal(await app.url(), START_PAGE);
  });
});
