// End-to-end harness: the real Kestavo binary under X (Xvfb), driven through
// WebKitWebDriver. Plain Node built-ins only.
//
// Setup
//   buildDir()                    the CMake build dir: $KESTAVO_BUILD_DIR, else <repo>/build
//   appBinary('automation'|'shipped')  path of kestavo-automation / kestavo in that dir
//   ensureDisplay()               uses $DISPLAY (e.g. under xvfb-run) or starts one Xvfb
//                                 for this process; returns the display name
//   startXvfb({width, height})    another Xvfb screen of that size -> {display, stop()};
//                                 apps reach it with env {DISPLAY: display}
//   makeProfile({downloadsDir?})  fresh temporary HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
//                                 XDG_CACHE_HOME, XDG_RUNTIME_DIR and a Downloads folder
//                                 (user-dirs.dirs points there). Fields: root, home,
//                                 dataHome, configHome, cacheHome, downloads,
//                                 appDataFolder ($XDG_DATA_HOME/pl.kestavo.app),
//                                 cookies (its .cookies), env({extra}) -> process env
//                                 (a value of null drops a variable), async cleanup()
//                                 (kills the apps started on it, removes it). Launch
//                                 twice with one profile to test persistence.
//   registerFakeBrowser(profile, {staysSeconds?})  makes a script the default handler for
//                                 http(s) and mailto links; returns {log, addresses(), launches()}:
//                                 launches() gives each start's {pid, address, env, blocked}
//                                 (its environment and its blocked-signal mask, a hex text);
//                                 staysSeconds: it keeps running that long, as a browser does
//
// Driving the app (WebDriver)
//   const app = await launchApp({profile, binary?, env?, timeoutMs?, ownGroup?})
//     starts WebKitWebDriver on a free port (own process group) and a session whose
//     browser is the automation binary; app.exitStatusFile gets the app's exit code.
//     ownGroup: the app runs in a session and process group of its own (setsid), as from
//     a terminal, so a signal to its group reaches it and its helpers alone: app.appGroup()
//   app.execute(fn | 'js source', ...args)      sync script; fn is stringified
//   app.evaluate(fn, ...args)                   async: awaits a returned promise;
//                                               a rejection throws Error(message)
//   app.executeScript(src, args) / app.executeAsyncScript(src, args)  raw W3C calls
//   app.waitFor(async () => value, {timeoutMs, intervalMs, message})  -> first truthy
//   app.waitForPage(fn, {args, timeoutMs})      waitFor(() => app.execute(fn, ...args))
//   app.waitForAppReady()                       document complete and #root has children
//   app.find(css) / app.findAll(css)            element handles (null / [] when none)
//   app.waitForElement(css, {timeoutMs})
//   app.click(el), app.sendKeys(el, text), app.clear(el), app.text(el),
//   app.attribute(el, name), app.property(el, name)
//   Keys.ENTER, Keys.TAB, Keys.ESCAPE, ... (W3C key codes) for sendKeys
//   app.title(), app.url(), app.navigate(url), app.windowRect(), app.windowHandles(),
//   app.appPid(), app.x11Title(), app.x11Size()   the app process and its X window
//   app.pressKey('comma')   types one key into its window through the X server (XTest);
//                           modifiers first, as in 'shift+Tab'; false without a window
//   app.closeWindow()       WM_DELETE_WINDOW to its window (its close button)
//   app.screenshot(file) (PNG of the page, grabbed from its X window), app.screenshotWindow(file)
//   (the same without asking the page), screenshotScreen(file) (whole X screen)
//   await app.quit()   deletes the session; the app exits by itself -> {code}
//   await app.kill()   SIGKILL to the whole process group (app, driver, helpers)
//   app.exitStatus(), app.appStderr(), app.driverOutput(), app.startedAtNs() (exec time)
//
// Running the app without WebDriver
//   const proc = startApp({profile, binary?, env?})   own process group, stdout/stderr
//   proc.waitForWindow({timeoutMs}), proc.windowCount(), proc.windowSize() ('WxH'),
//   proc.windowTitle(), proc.windowClass() (WM_CLASS's class part),
//   proc.windowIcons() ('16x16 24x24 …')   read from the X server
//   proc.closeWindow()            WM_DELETE_WINDOW, as a window manager's close button
//   proc.pressKey('Escape')       focuses its window and types the key (X keysym name,
//                                 modifiers first: 'shift+Tab')
//   proc.focus(), proc.focused()  gives its window the input focus / whether it has it
//   await proc.exited({timeoutMs}) -> {code, signal, stdout, stderr}
//   proc.kill()
//   recordFrames({command, env, backgrounds, drawnShare, settleMs, clicks})  what the
//                                 window showed, frame by frame (XDamage + grabs, x11-frames.c)
//   await WindowWatch.open({pid, env})  the same for a running program's window, with real
//                                 clicks and keys: watch.act('click X Y') → its frames
//
// Inside node:test
//   const profile = useProfile(t)            makeProfile() removed after the test
//   const app = await useApp(t, {profile})   launchApp(); after the test: a window grab
//                                            to tests/e2e/.out/ if the session is still
//                                            open (the test did not get to quit), then kill
//
// Every process started here lives in its own process group; quit/kill/exited wait
// until WebKit's helper processes are gone too. killAll() ends whatever is left; at
// process exit the same happens synchronously.

import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { readPpm, writePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..', '..');
export const outDir = path.join(repoRoot, 'tests', 'e2e', '.out');

export const APP_ID = 'pl.kestavo.app';
export const PAGE_ORIGIN = 'kestavo://app.localhost';
export const START_PAGE = `${PAGE_ORIGIN}/index.html`;
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export const Keys = Object.freeze({
  NULL: '\uE000', CANCEL: '\uE001', HELP: '\uE002', BACKSPACE: '\uE003', TAB: '\uE004',
  CLEAR: '\uE005', RETURN: '\uE006', ENTER: '\uE007', SHIFT: '\uE008', CONTROL: '\uE009',
  ALT: '\uE00A', PAUSE: '\uE00B', ESCAPE: '\uE00C', SPACE: '\uE00D', PAGE_UP: '\uE00E',
  PAGE_DOWN: '\uE00F', END: '\uE010', HOME: '\uE011', ARROW_LEFT: '\uE012',
  ARROW_UP: '\uE013', ARROW_RIGHT: '\uE014', ARROW_DOWN: '\uE015', INSERT: '\uE016',
  DELETE: '\uE017', F1: '\uE031', F5: '\uE035', F12: '\uE03C', META: '\uE03D',
});

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function buildDir() {
  return path.resolve(process.env.KESTAVO_BUILD_DIR || path.join(repoRoot, 'build'));
}

export function appBinary(kind = 'automation') {
  const name = kind === 'shipped' ? 'kestavo' : 'kestavo-automation';
  return path.join(buildDir(), 'src', 'main', name);
}

// ---------------------------------------------------------------------------
// Process groups

const liveGroups = new Set();

function groupMembers(pgid) {
  const pids = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      // Fields after the command name, which is in parentheses and may hold spaces.
      const rest = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(rest[2]) === pgid && rest[0] !== 'Z') pids.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return pids;
}

function signalGroup(pgid, signal) {
  try {
    process.kill(-pgid, signal);
  } catch {
    // nothing left
  }
}

// Waits until no live process of the group is left (WebKit's helpers linger a
// little after the app), then SIGKILLs what remains.
export async function waitGroupGone(pgid, timeoutMs = 8000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (groupMembers(pgid).length === 0) break;
    await sleep(100);
  }
  if (groupMembers(pgid).length) {
    signalGroup(pgid, 'SIGKILL');
    const hard = Date.now() + 3000;
    while (groupMembers(pgid).length && Date.now() < hard) await sleep(50);
  }
  liveGroups.delete(pgid);
}

export async function killAll() {
  const groups = [...liveGroups];
  for (const g of groups) signalGroup(g, 'SIGKILL');
  await Promise.all(groups.map((g) => waitGroupGone(g, 3000)));
}

const liveProfiles = new Set();
const liveScreens = new Set();

process.on('exit', () => {
  for (const g of liveGroups) signalGroup(g, 'SIGKILL');
  for (const g of liveScreens) signalGroup(g, 'SIGKILL');
  for (const root of liveProfiles) fs.rmSync(root, { recursive: true, force: true });
});
for (const sig of ['SIGINT', 'SIGTERM']) {
  process.on(sig, () => process.exit(130));
}

function spawnGroup(cmd, args, options) {
  const child = spawn(cmd, args, { ...options, detached: true });
  if (child.pid) liveGroups.add(child.pid);
  return child;
}

// ---------------------------------------------------------------------------
// Display

let ownXvfb = null;

// Starts an Xvfb screen of `width`×`height` in its own process group; resolves to
// {display, pid, stop()}. stop() ends it (process exit ends it too).
export async function startXvfb({ width = 1920, height = 1080 } = {}) {
  // Not among the apps' groups: killAll() leaves the screens alone. -noreset: a screen resets
  // when its last client leaves, and a program connecting during that reset fails to open
  // the display (seen on Debian 13, when a test's accessibility-bus helpers ended just as the
  // next test started its program).
  const child = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], detached: true },
  );
  liveScreens.add(child.pid);
  const display = await new Promise((resolve, reject) => {
    let buf = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 10000);
    child.stdio[3].on('data', (d) => {
      buf += d;
      if (buf.includes('\n')) {
        clearTimeout(timer);
        resolve(`:${buf.trim()}`);
      }
    });
    child.on('exit', () => reject(new Error('Xvfb exited')));
  });
  child.unref();
  child.stdio[3].destroy();
  return {
    display,
    pid: child.pid,
    async stop() {
      signalGroup(child.pid, 'SIGTERM');
      await waitGroupGone(child.pid, 3000);
      liveScreens.delete(child.pid);
    },
  };
}

// A screen for this test file alone: a file that presses keys or checks where the focus is
// must not share its screen with another file's windows, which take the focus at any moment.
export async function ensureOwnDisplay() {
  if (ownXvfb) return ownXvfb.display;
  ownXvfb = await startXvfb();
  process.env.DISPLAY = ownXvfb.display;
  return ownXvfb.display;
}

export async function ensureDisplay() {
  if (process.env.DISPLAY) return process.env.DISPLAY;
  if (ownXvfb) return ownXvfb.display;
  ownXvfb = await startXvfb();
  process.env.DISPLAY = ownXvfb.display;
  return ownXvfb.display;
}

// ---------------------------------------------------------------------------
// Profiles: one temporary set of user folders per test

export function makeProfile({ downloadsDir } = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-e2e-'));
  const home = path.join(root, 'home');
  const dataHome = path.join(root, 'data');
  const configHome = path.join(root, 'config');
  const cacheHome = path.join(root, 'cache');
  const runtimeDir = path.join(root, 'runtime');
  const downloads = downloadsDir || path.join(home, 'Downloads');
  for (const d of [home, dataHome, configHome, cacheHome, downloads]) {
    fs.mkdirSync(d, { recursive: true });
  }
  fs.mkdirSync(runtimeDir, { mode: 0o700 });
  fs.writeFileSync(
    path.join(configHome, 'user-dirs.dirs'),
    `XDG_DOWNLOAD_DIR="${downloads}"\n`,
  );
  const appDataFolder = path.join(dataHome, APP_ID);
  liveProfiles.add(root);
  return {
    root, home, dataHome, configHome, cacheHome, runtimeDir, downloads, appDataFolder,
    cookies: path.join(appDataFolder, '.cookies'),
    env(extra = {}) {
      const env = {
        PATH: process.env.PATH || '/usr/bin:/bin',
        LANG: process.env.LANG || 'C.UTF-8',
        HOME: home,
        XDG_DATA_HOME: dataHome,
        XDG_CONFIG_HOME: configHome,
        XDG_CACHE_HOME: cacheHome,
        XDG_RUNTIME_DIR: runtimeDir,
        NO_AT_BRIDGE: '1',
      };
      if (process.env.DISPLAY) env.DISPLAY = process.env.DISPLAY;
      if (process.env.XAUTHORITY) env.XAUTHORITY = process.env.XAUTHORITY;
      for (const [k, v] of Object.entries(extra)) {
        if (v === undefined || v === null) delete env[k];
        else env[k] = v;
      }
      return env;
    },
    // Kill functions of the apps started on this profile; cleanup() runs them first.
    owned: new Set(),
    async cleanup() {
      for (const kill of this.owned) await kill();
      this.owned.clear();
      fs.rmSync(root, { recursive: true, force: true });
      liveProfiles.delete(root);
    },
  };
}

// A fake default browser (and mail program): a .desktop file whose Exec appends its
// argument to a log.
export function registerFakeBrowser(profile, { staysSeconds = 0 } = {}) {
  const log = path.join(profile.root, 'opened-urls.log');
  const script = path.join(profile.root, 'fake-browser.sh');
  const seen = path.join(profile.root, 'fake-browser-launches');
  fs.mkdirSync(seen, { recursive: true });
  // What it was started with goes first: the address in the log marks a launch complete.
  fs.writeFileSync(script, [
    '#!/bin/sh',
    `env > '${seen}/'$$.env`,
    `sed -n 's/^SigBlk:[[:space:]]*//p' /proc/$$/status > '${seen}/'$$.blocked`,
    `printf '%s\\n' "$1" > '${seen}/'$$.address`,
    `printf '%s\\n' "$1" >> '${log}'`,
    ...(staysSeconds ? [`exec sleep ${staysSeconds}`] : []),
    '',
  ].join('\n'), { mode: 0o755 });
  const apps = path.join(profile.dataHome, 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.writeFileSync(
    path.join(apps, 'kestavo-e2e-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Kestavo e2e browser',
      `Exec=${script} %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  fs.writeFileSync(
    path.join(profile.configHome, 'mimeapps.list'),
    [
      '[Default Applications]',
      'x-scheme-handler/http=kestavo-e2e-browser.desktop',
      'x-scheme-handler/https=kestavo-e2e-browser.desktop',
      'x-scheme-handler/mailto=kestavo-e2e-browser.desktop',
      '',
    ].join('\n'),
  );
  return {
    log,
    addresses() {
      try {
        return fs.readFileSync(log, 'utf8').split('\n').filter(Boolean);
      } catch {
        return [];
      }
    },
    launches() {
      const read = (pid, kind) => fs.readFileSync(path.join(seen, `${pid}.${kind}`), 'utf8');
      return fs.readdirSync(seen).filter((f) => f.endsWith('.address')).map((f) => {
        const pid = f.slice(0, -'.address'.length);
        const env = Object.fromEntries(read(pid, 'env').split('\n').filter((l) => l.includes('='))
          .map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
        return { pid: Number(pid), address: read(pid, 'address').trim(), env, blocked: read(pid, 'blocked').trim() };
      });
    },
  };
}

// ---------------------------------------------------------------------------
// HTTP / WebDriver plumbing

export function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.unref();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

export class WebDriverError extends Error {
  constructor(method, url, status, value) {
    super(`${method} ${url} -> ${status}: ${value?.error || ''} ${value?.message || JSON.stringify(value)}`);
    this.status = status;
    this.error = value?.error;
    this.driverMessage = value?.message;
  }
}

async function request(base, method, route, body, timeoutMs = 30000) {
  const url = base + route;
  let res;
  try {
    res = await fetch(url, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
  } catch (e) {
    const why = e.name === 'TimeoutError' ? `timed out after ${timeoutMs} ms` : e.message;
    throw new Error(`${method} ${url}: ${why}`);
  }
  const text = await res.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    throw new Error(`${method} ${url} -> ${res.status}: not JSON: ${text.slice(0, 200)}`);
  }
  if (!res.ok) throw new WebDriverError(method, route, res.status, json?.value);
  return json?.value;
}

function asScript(fnOrSource) {
  if (typeof fnOrSource === 'function') {
    return `return (${fnOrSource}).apply(null, arguments);`;
  }
  return fnOrSource;
}

export async function waitFor(predicate, { timeoutMs = 15000, intervalMs = 100, message } = {}) {
  const end = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const v = await predicate();
      if (v) return v;
      lastError = undefined;
    } catch (e) {
      lastError = e;
    }
    if (Date.now() >= end) {
      const why = message || `condition ${predicate.toString().slice(0, 120)}`;
      throw new Error(`waitFor timed out after ${timeoutMs} ms: ${why}` +
        (lastError ? ` (last error: ${lastError.message})` : ''));
    }
    await sleep(intervalMs);
  }
}

// A tiny shell wrapper becomes the driver's "browser": it records the exec time
// and the app's exit status, which the driver itself does not report.
function writeLauncher(dir, binary, ownGroup) {
  const launcher = path.join(dir, 'launch-app.sh');
  const started = path.join(dir, 'app-started-ns');
  const status = path.join(dir, 'app-exit-status');
  const stderr = path.join(dir, 'app-stderr.log');
  fs.writeFileSync(
    launcher,
    [
      '#!/bin/sh',
      `date +%s%N > '${started}'`,
      `${ownGroup ? 'setsid -w ' : ''}'${binary}' "$@" 2>>'${stderr}'`,
      `echo $? > '${status}'`,
      '',
    ].join('\n'),
    { mode: 0o755 },
  );
  return { launcher, started, status, stderr };
}

export async function launchApp({ profile, binary = appBinary('automation'), env = {}, timeoutMs = 30000, ownGroup = false } = {}) {
  if (!profile) throw new Error('launchApp needs a profile');
  if (!fs.existsSync(binary)) throw new Error(`no app binary at ${binary}`);
  await ensureDisplay();
  const runDir = fs.mkdtempSync(path.join(profile.root, 'run-'));
  const files = writeLauncher(runDir, binary, ownGroup);
  const port = await freePort();
  const driverLog = path.join(runDir, 'webdriver.log');
  const logFd = fs.openSync(driverLog, 'a');
  const driver = spawnGroup('WebKitWebDriver', [`--port=${port}`], {
    env: profile.env(env),
    stdio: ['ignore', logFd, logFd],
  });
  fs.closeSync(logFd);
  const pgid = driver.pid;
  const base = `http://127.0.0.1:${port}`;
  const app = new App({ base, pgid, driver, files, runDir, driverLog, display: profile.env(env).DISPLAY });
  profile.owned.add(() => app.kill());
  try {
    await waitFor(async () => (await request(base, 'GET', '/status', undefined, 2000)) != null, {
      timeoutMs: 10000, intervalMs: 50, message: 'WebKitWebDriver to listen',
    });
    const session = await request(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: files.launcher, args: [] } },
      },
    }, timeoutMs);
    app.sessionId = session.sessionId;
    app.capabilities = session.capabilities;
  } catch (e) {
    await app.kill();
    e.message += `\n--- webdriver log ---\n${app.driverOutput()}\n--- app stderr ---\n${app.appStderr()}`;
    throw e;
  }
  return app;
}

export class App {
  // `display`: the X screen the app was started on (its env's DISPLAY).
  constructor({ base, pgid, driver, files, runDir, driverLog, display }) {
    Object.assign(this, { base, pgid, driver, files, runDir, driverLog, display });
    this.sessionId = null;
    this.exitStatusFile = files.status;
  }

  cmd(method, route, body, timeoutMs) {
    return request(this.base, method, `/session/${this.sessionId}${route}`, body, timeoutMs);
  }

  executeScript(script, args = [], timeoutMs) {
    return this.cmd('POST', '/execute/sync', { script, args }, timeoutMs);
  }

  executeAsyncScript(script, args = [], timeoutMs) {
    return this.cmd('POST', '/execute/async', { script, args }, timeoutMs);
  }

  execute(fnOrSource, ...args) {
    return this.executeScript(asScript(fnOrSource), args);
  }

  async evaluate(fnOrSource, ...args) {
    const body = typeof fnOrSource === 'function'
      ? `(${fnOrSource}).apply(null, args)`
      : `(function(){ ${fnOrSource} }).apply(null, args)`;
    const script = `
      const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => ${body}).then(
        (value) => done({ ok: true, value: value === undefined ? null : value }),
        (e) => done({ ok: false, error: String(e && e.message !== undefined ? e.message : e) }));`;
    const r = await this.executeAsyncScript(script, args);
    if (!r || typeof r !== 'object') throw new Error(`evaluate: unexpected result ${JSON.stringify(r)}`);
    if (!r.ok) {
      const err = new Error(r.error);
      err.pageError = true;
      throw err;
    }
    return r.value;
  }

  waitFor(predicate, opts) {
    return waitFor(predicate, opts);
  }

  // Polls a page function until it returns something truthy.
  waitForPage(fnOrSource, { args = [], ...opts } = {}) {
    return waitFor(() => this.execute(fnOrSource, ...args), opts);
  }

  waitForAppReady({ timeoutMs = 20000 } = {}) {
    return waitFor(() => this.execute(() => {
      const root = document.getElementById('root');
      return document.readyState === 'complete' && !!root && root.children.length > 0;
    }), { timeoutMs, message: 'the page to be complete with #root filled' });
  }

  async find(css) {
    const all = await this.findAll(css);
    return all[0] || null;
  }

  async findAll(css) {
    const list = await this.cmd('POST', '/elements', { using: 'css selector', value: css });
    return list.map((e) => e[ELEMENT_KEY]);
  }

  async waitForElement(css, { timeoutMs = 15000 } = {}) {
    try {
      return await waitFor(() => this.find(css), { timeoutMs, message: `element ${css}` });
    } catch (error) {
      // What the page showed instead, so a failure on a machine we cannot look at explains itself.
      error.message += ` — the page showed: ${await this.pageSummary()}`;
      throw error;
    }
  }

  async pageSummary() {
    try {
      return await this.execute(() =>
        JSON.stringify({
          readyState: document.readyState,
          view: document.querySelector('[aria-current="page"]')?.textContent?.trim() ?? null,
          dialogs: [...document.querySelectorAll('[role="dialog"],[role="alertdialog"]')].map((d) =>
            d.textContent.trim().slice(0, 200),
          ),
          text: document.body.innerText.replace(/\s+/g, ' ').slice(0, 600),
          lazyPreloaded: performance.getEntriesByName('kestavo:lazy-components-preloaded').length > 0,
        }),
      );
    } catch (error) {
      return `(not readable: ${error.message})`;
    }
  }

  static id(el) {
    if (!el) throw new Error('no element');
    return typeof el === 'string' ? el : el[ELEMENT_KEY];
  }

  click(el) {
    return this.cmd('POST', `/element/${App.id(el)}/click`, {});
  }

  sendKeys(el, text) {
    return this.cmd('POST', `/element/${App.id(el)}/value`, { text: String(text) });
  }

  clear(el) {
    return this.cmd('POST', `/element/${App.id(el)}/clear`, {});
  }

  text(el) {
    return this.cmd('GET', `/element/${App.id(el)}/text`);
  }

  attribute(el, name) {
    return this.cmd('GET', `/element/${App.id(el)}/attribute/${encodeURIComponent(name)}`);
  }

  property(el, name) {
    return this.cmd('GET', `/element/${App.id(el)}/property/${encodeURIComponent(name)}`);
  }

  title() {
    return this.cmd('GET', '/title');
  }

  url() {
    return this.cmd('GET', '/url');
  }

  // Marks the document being left and waits until a new one has replaced it: a click sent to
  // the old document would be lost with it.
  async navigate(url) {
    await this.execute(() => {
      window.__e2eLeftDocument = true;
    });
    await this.cmd('POST', '/url', { url });
    await waitFor(() => this.execute(() => window.__e2eLeftDocument !== true), {
      timeoutMs: 20000,
      message: `a new document at ${url}`,
    });
  }

  windowRect() {
    return this.cmd('GET', '/window/rect');
  }

  windowHandles() {
    return this.cmd('GET', '/window/handles');
  }

  x11Title() {
    return runX11On(this.display, 'title', this.appPid()).out;
  }

  pressKey(keysym) {
    return runX11On(this.display, 'key', this.appPid(), keysym).status === 0;
  }

  // WM_DELETE_WINDOW to its window, as a window manager's close button sends it.
  closeWindow() {
    return runX11('close', this.appPid()).status === 0;
  }

  x11Size() {
    return runX11On(this.display, 'size', this.appPid()).out || null;
  }

  // The page as the X server shows it (not the engine's own snapshot of it): the web view
  // fills the window, so the window's pixels are the page's, at the page's own coordinates.
  async screenshot(file) {
    const page = await this.execute(() => ({
      width: Math.round(window.innerWidth * window.devicePixelRatio),
      height: Math.round(window.innerHeight * window.devicePixelRatio),
    }));
    const image = grabWindow(this.display, this.appPid());
    if (image.width !== page.width || image.height !== page.height) {
      throw new Error(`the window (${image.width}x${image.height}) is not the page (${page.width}x${page.height})`);
    }
    return writePngFile(file, image);
  }

  // The window's pixels without asking the page anything: safe on a page that hangs.
  screenshotWindow(file) {
    return writePngFile(file, grabWindow(this.display, this.appPid()));
  }

  // The app's own process id (the launcher's child, in the driver's group or its own), once it
  // runs.
  appPid() {
    const launcherPid = groupMembers(this.pgid).find((pid) => {
      try {
        return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(this.files.launcher);
      } catch {
        return false;
      }
    });
    if (!launcherPid) return null;
    const candidates = fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e)).map(Number);
    const kids = candidates.filter((pid) => {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === launcherPid;
      } catch {
        return false;
      }
    });
    return kids[0] || null;
  }

  exitStatus() {
    try {
      const t = fs.readFileSync(this.files.status, 'utf8').trim();
      return t === '' ? null : Number(t);
    } catch {
      return null;
    }
  }

  startedAtNs() {
    return BigInt(fs.readFileSync(this.files.started, 'utf8').trim());
  }

  driverOutput() {
    try {
      return fs.readFileSync(this.driverLog, 'utf8');
    } catch {
      return '';
    }
  }

  appStderr() {
    try {
      return fs.readFileSync(this.files.stderr, 'utf8');
    } catch {
      return '';
    }
  }

  // Ends the session; the app is expected to exit by itself. Returns its exit code.
  async quit({ timeoutMs = 15000 } = {}) {
    if (this.sessionId) {
      const id = this.sessionId;
      this.sessionId = null;
      try {
        await request(this.base, 'DELETE', `/session/${id}`, undefined, timeoutMs);
      } catch (e) {
        // The driver may report the window as already gone while the app closes.
        if (!(e instanceof WebDriverError)) throw e;
        this.deleteError = e;
      }
    }
    let code = null;
    try {
      code = await waitFor(() => {
        const s = this.exitStatus();
        return s === null ? null : { code: s };
      }, { timeoutMs, intervalMs: 50, message: 'the app to exit after the session ended' });
    } finally {
      // Only the driver is told to go: WebKit's helpers finish on their own once
      // the app has gone, and the storage process writes local storage out then.
      try {
        process.kill(this.driver.pid, 'SIGTERM');
      } catch {
        // already gone
      }
      await waitGroupGone(this.pgid);
    }
    return code;
  }

  // The process group of an app started with ownGroup (its pid), once it runs; else null.
  appGroup() {
    const pid = this.appPid();
    if (!pid) return null;
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const pgid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
      if (pgid === this.pgid) return null;
      this.ownGroup = pgid;
      liveGroups.add(pgid);
      return pgid;
    } catch {
      return null;
    }
  }

  async kill() {
    this.sessionId = null;
    signalGroup(this.pgid, 'SIGKILL');
    if (this.ownGroup) signalGroup(this.ownGroup, 'SIGKILL');
    await waitGroupGone(this.pgid, 3000);
    if (this.ownGroup) await waitGroupGone(this.ownGroup, 3000);
  }
}

// ---------------------------------------------------------------------------
// Without WebDriver

let x11HelperPath = null;

// Compiled on first use from x11-window.c next to this file (needs cc, Xlib, XTest, XDamage,
// XComposite).
export function x11Helper() {
  if (x11HelperPath) return x11HelperPath;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-e2e-x11-'));
  const out = path.join(dir, 'x11-window');
  execFileSync('cc', ['-O1', '-o', out, path.join(here, 'x11-window.c'), '-lX11', '-lXtst', '-lXdamage', '-lXcomposite'],
    { stdio: 'inherit' });
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  x11HelperPath = out;
  return out;
}

// On the screen the app was started on (its env's DISPLAY), else on the shared one.
function runX11On(display, cmd, pid, ...extra) {
  const env = display ? { ...process.env, DISPLAY: display } : process.env;
  const r = spawnSync(x11Helper(), [cmd, String(pid), ...extra], { encoding: 'utf8', env });
  if (r.status !== 0 && r.status !== 2) throw new Error(`x11-window ${cmd}: ${r.stderr}`);
  return { status: r.status, out: r.stdout.trim() };
}

function runX11(cmd, pid, ...extra) {
  return runX11On(null, cmd, pid, ...extra);
}

// The pixels of PID's window, off-screen as well, so other windows on the screen do not cover
// them; bounded, as it also runs after a failed test.
function grabWindow(display, pid) {
  if (!pid) throw new Error('no app process to grab the window of');
  const env = display ? { ...process.env, DISPLAY: display } : process.env;
  const r = spawnSync(x11Helper(), ['grab', String(pid)], { env, timeout: 10000, maxBuffer: 64 << 20 });
  if (r.status !== 0) throw new Error(`x11-window grab: ${r.error?.message ?? r.stderr?.toString() ?? r.signal}`);
  return readPpm(r.stdout);
}

function writePngFile(file, { width, height, rgb }) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, writePng(width, height, rgb));
  return file;
}

let x11FramesPath = null;

// Compiled on first use from x11-frames.c next to this file (needs Xlib, XDamage, XComposite,
// XTest).
export function x11Frames() {
  if (x11FramesPath) return x11FramesPath;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-e2e-frames-'));
  const out = path.join(dir, 'x11-frames');
  execFileSync('cc', ['-O2', '-o', out, path.join(here, 'x11-frames.c'), '-lX11', '-lXdamage', '-lXfixes', '-lXcomposite', '-lXtst'],
    { stdio: 'inherit' });
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  x11FramesPath = out;
  return out;
}

// Starts a program under x11-frames and returns what its window showed:
// {map: {t, width, height}, frames: [{t, share, hash, box: [x, y, w, h] changed}], clicks: [{t, x, y}], end}.
// Times in ms since exec; share = part of the window unlike every background colour.
// It ends settleMs after the last frame, counted from a frame with more than drawnShare drawn.
export function recordFrames({ command, env = process.env, backgrounds = ['121212'], drawnShare = 0,
  settleMs = 1500, timeoutMs = 30000, clicks = [] }) {
  const args = ['--bg', backgrounds.join(','), '--drawn', String(drawnShare), '--settle', String(settleMs),
    '--timeout', String(timeoutMs)];
  for (const [x, y] of clicks) args.push('--click', `${x},${y}`);
  const r = spawnSync(x11Frames(), [...args, '--', ...command], { encoding: 'utf8', env });
  if (r.status !== 0) throw new Error(`x11-frames: ${r.stderr}`);
  const result = { map: null, frames: [], clicks: [], end: null };
  for (const line of r.stdout.split('\n')) {
    const [kind, ...f] = line.trim().split(/\s+/);
    if (kind === 'map') result.map = { t: Number(f[0]), width: Number(f[1]), height: Number(f[2]) };
    else if (kind === 'frame') result.frames.push({ t: Number(f[0]), share: Number(f[1]), hash: f[2], box: f.slice(3, 7).map(Number) });
    else if (kind === 'click') result.clicks.push({ t: Number(f[0]), x: Number(f[1]), y: Number(f[2]) });
    else if (kind === 'end') result.end = Number(f[0]);
  }
  return result;
}

// Watches the window of the running program `pid` on the display of `env` and takes actions
// there through the X server (see x11-frames.c --pid). Each action resolves with what the
// window showed meanwhile: {at, frames: [{t, share, hash, box: [x, y, w, h] changed, regions, dist}],
// same: [t], regions, pressDist} (ms since the watch began; `at` = the press; the watched regions'
// figures, see act).
export class WindowWatch {
  static async open({ pid, env = process.env, backgrounds = ['121212'] }) {
    const child = spawn(x11Frames(), ['--bg', backgrounds.join(','), '--pid', String(pid)],
      { env, stdio: ['pipe', 'pipe', 'pipe'] });
    const watch = new WindowWatch(child);
    const first = await watch.next();
    if (first[0] !== 'map') throw new Error(`x11-frames: ${first.join(' ')} ${watch.stderr}`);
    watch.size = { width: Number(first[2]), height: Number(first[3]) };
    return watch;
  }

  constructor(child) {
    this.child = child;
    this.stderr = '';
    this.lines = [];
    this.waiting = null;
    child.stderr.on('data', (d) => { this.stderr += d; });
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      this.lines.push(line.trim().split(/\s+/));
      this.wake();
    });
    child.on('close', () => { this.closed = true; this.wake(); });
  }

  wake() {
    const w = this.waiting;
    this.waiting = null;
    w?.();
  }

  async next() {
    while (!this.lines.length) {
      if (this.closed) throw new Error(`x11-frames ended: ${this.stderr}`);
      await new Promise((resolve) => { this.waiting = resolve; });
    }
    return this.lines.shift();
  }

  // `click X Y` (window coordinates), `key KEYSYM` or `quiet`; before the press it waits until
  // no frame came for quietMs, after it reports frames until none came for tailMs, at most watchMs.
  // `regions` ([{x, y, width, height}], window pixels) are watched parts of the window: the
  // result's `regions` holds a checksum of each as it was at the press, and every frame's
  // `regions` one of each as it is in that frame. How far each region still was from its end
  // state (its largest channel difference, 0..255, from the action's last frame) is in the
  // result's `pressDist` for the press and in `dist` of each frame after the press; null where
  // x11-frames did not keep that frame.
  async act(action, { quietMs = 400, tailMs = 1500, watchMs = 6000, regions = [] } = {}) {
    const spec = regions.map((r) => [r.x, r.y, r.width, r.height].map((n) => Math.round(n)).join(',')).join(';');
    const line = action === 'quiet' ? `quiet ${quietMs}` : `${action} ${quietMs} ${tailMs} ${watchMs}${spec ? ` ${spec}` : ''}`;
    this.child.stdin.write(`${line}\n`);
    const result = { at: NaN, frames: [], same: [], regions: null, pressDist: null, painted: [] };
    const dists = (text) => (text === '-' ? null : text.split(',').map(Number));
    // The frames after the press, which the "dist" lines follow one by one.
    const pressed = [];
    let distLines = 0;
    for (;;) {
      const [kind, ...f] = await this.next();
      if (kind === 'done') {
        if (distLines && distLines !== pressed.length + 1) {
          throw new Error(`x11-frames: ${distLines} dist lines for ${pressed.length} frames after the press`);
        }
        return result;
      }
      if (kind === 'click' || kind === 'key') result.at = Number(f[0]);
      else if (kind === 'regions') result.regions = f[0].split(',');
      else if (kind === 'frame') {
        const frame = {
          t: Number(f[0]), share: Number(f[1]), hash: f[2], box: f.slice(3, 7).map(Number),
          regions: f[7] === 'R' ? f[8].split(',') : null, dist: null,
        };
        result.frames.push(frame);
        if (Number.isFinite(result.at)) pressed.push(frame);
      }
      else if (kind === 'same') result.same.push(Number(f[0]));
      else if (kind === 'painted') result.painted.push(f.map(Number));
      else if (kind === 'dist') {
        if (f[0] === 'press') result.pressDist = dists(f[1]);
        else if (pressed[distLines - 1]?.t === Number(f[0])) pressed[distLines - 1].dist = dists(f[1]);
        else throw new Error(`x11-frames: dist ${f[0]} does not follow the frame at ${pressed[distLines - 1]?.t}`);
        distLines += 1;
      }
    }
  }

  close() {
    this.child.stdin.end();
  }
}

export function startApp({ profile, binary = appBinary('shipped'), env = {}, args = [] } = {}) {
  if (!profile) throw new Error('startApp needs a profile');
  if (!fs.existsSync(binary)) throw new Error(`no app binary at ${binary}`);
  const appEnv = profile.env(env);
  const child = spawnGroup(binary, args, { env: appEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  const runX11 = (cmd, pid, ...extra) => runX11On(appEnv.DISPLAY, cmd, pid, ...extra);
  profile.owned.add(async () => {
    signalGroup(child.pid, 'SIGKILL');
    await waitGroupGone(child.pid, 3000);
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => { stdout += d; });
  child.stderr.on('data', (d) => { stderr += d; });
  const exit = new Promise((resolve) => {
    child.on('close', (code, signal) => resolve({ code, signal }));
    child.on('error', (e) => resolve({ code: null, signal: null, error: e }));
  });
  let result = null;
  exit.then((r) => { result = r; });
  return {
    pid: child.pid,
    child,
    get running() { return result === null; },
    windowCount: () => Number(runX11('count', child.pid).out),
    windowSize: () => runX11('size', child.pid).out || null,
    windowTitle: () => runX11('title', child.pid).out,
    windowClass: () => runX11('class', child.pid).out,
    windowIcons: () => runX11('icons', child.pid).out,
    closeWindow: () => runX11('close', child.pid).status === 0,
    pressKey: (keysym) => runX11('key', child.pid, keysym).status === 0,
    focus: () => runX11('focus', child.pid).status === 0,
    focused: () => runX11('focused', child.pid).out === '1',
    waitForWindow({ timeoutMs = 15000 } = {}) {
      return waitFor(() => {
        if (result) throw new Error(`app exited (${result.code}) before showing a window: ${stderr}`);
        return Number(runX11('count', child.pid).out) > 0;
      }, { timeoutMs, message: 'the app window' });
    },
    async exited({ timeoutMs = 15000 } = {}) {
      const timer = sleep(timeoutMs).then(() => 'timeout');
      const r = await Promise.race([exit, timer]);
      if (r === 'timeout') {
        signalGroup(child.pid, 'SIGKILL');
        await waitGroupGone(child.pid, 3000);
        throw new Error(`app did not exit within ${timeoutMs} ms; stderr: ${stderr}`);
      }
      await waitGroupGone(child.pid);
      return { ...r, stdout, stderr };
    },
    async kill() {
      signalGroup(child.pid, 'SIGKILL');
      await exit;
      await waitGroupGone(child.pid, 3000);
    },
  };
}

// Whole-screen picture (debugging aid: what a person would see).
export function screenshotScreen(file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  execFileSync('import', ['-window', 'root', file], { env: process.env, stdio: 'ignore' });
  return file;
}

// ---------------------------------------------------------------------------
// node:test helpers

function safeName(name) {
  return String(name).replace(/[^A-Za-z0-9._-]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 80);
}

export function useProfile(t, options) {
  const profile = makeProfile(options);
  t.after(() => profile.cleanup());
  profile.testName = t.name;
  return profile;
}

export async function useApp(t, options = {}) {
  const app = await launchApp(options);
  t.after(async () => {
    if (app.sessionId) {
      try {
        app.screenshotWindow(path.join(outDir, `${safeName(t.name)}.png`));
      } catch {
        // the app may be gone already
      }
    }
    await app.kill();
  });
  return app;
}
