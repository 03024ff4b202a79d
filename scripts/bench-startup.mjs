#!/usr/bin/env node
// Start-up benchmark (prints figures, asserts nothing):
//   node scripts/bench-startup.mjs [--build DIR] [--runs N] [--reference-html]
//                                  [--only window|ready|size]
// Window on screen: the time from exec to the X server's map event of the shipped
// program's window, run by run against a plain GTK window of the same size built here
// (a tiny C program), both timed by one X client that starts them. Target ≤ 1.1.
// First load: the bytes of JavaScript and CSS that index.html loads before the first
// render (module, module preloads, style sheets). Target ≤ 600 KB.
// Ready:
// Compares, run by run, the time from exec to "ready" of the Kestavo app and of a
// one-line page in a minimal GTK + WebKitGTK program built here on the fly. Both
// are driven the same way (WebDriver session, same window size, a fresh persistent
// profile warmed by one uncounted run), both pages are served from memory through a
// custom URI scheme, and both are judged by the same predicate: the page's load event
// has fired and #root has children (the app marks the moment its first screen is in the
// document, "kestavo:first-screen": ready is the later of that and the load event). Target:
// app / one-line ≤ 1.2.
// --reference-html loads the one-line page with load_html instead, as earlier versions
// did: such a page has no navigation timing entry, so its clock stops at its navigation
// start rather than at its load event.
// Screen (--only screen): what a person sees, timed on the X screen frame by frame
// (tests/e2e/lib/x11-frames.c: map event, XDamage, a grab of the window per frame) for the
// shipped program, a plain GTK window and a one-line page in a minimal engine window of the
// same size and background, interleaved in rotating order: exec → window mapped, → first
// pixels other than the background (the app: the pre-loader's logo), → first screen (the app:
// most of the window drawn; the one-line page: its line), → settled (last frame), and the
// blinks (a frame after the first screen emptier than half of what was drawn before).
// --compare-build DIR adds that build's shipped program as "compared"; --app-env K=V and
// --compare-env K=V (repeatable) run the app or the compared program with that variable
// (e.g. the same build compared with WEBKIT_SKIA_ENABLE_CPU_RENDERING=0).
// Uses $DISPLAY when set, otherwise starts its own Xvfb.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  appBinary, ensureDisplay, launchApp, makeProfile, recordFrames, repoRoot, waitFor,
} from '../tests/e2e/lib/harness.mjs';
import {
  ENGINE_WINDOW_C, PLAIN_WINDOW_C, compileProgram, fmtMs, loadAverage, median,
} from './lib/screen-bench.mjs';

const REFERENCE_C = String.raw`
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <string.h>

static WebKitWebView *view;
static const char PAGE[] = "<!doctype html><div id=\"root\"><p>ready</p></div>";

// Served like the app's own files: from memory, through a custom scheme.
static void servePage(WebKitURISchemeRequest *request, gpointer d) {
  GInputStream *body = g_memory_input_stream_new_from_data(PAGE, sizeof PAGE - 1, NULL);
  WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(body, sizeof PAGE - 1);
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

static WebKitWebView *createWebView(WebKitAutomationSession *s, gpointer d) { return view; }
static void automationStarted(WebKitWebContext *c, WebKitAutomationSession *s, gpointer d) {
  g_signal_connect(s, "create-web-view", G_CALLBACK(createWebView), NULL);
}

int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv)) return 101;
  char *data = g_build_filename(g_get_user_data_dir(), "kestavo-bench-reference", NULL);
  WebKitWebsiteDataManager *dm = webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", data, NULL);
  WebKitWebContext *ctx = webkit_web_context_new_with_website_data_manager(dm);
  webkit_web_context_set_automation_allowed(ctx, TRUE);
  webkit_web_context_register_uri_scheme(ctx, "bench", servePage, NULL, NULL);
  g_signal_connect(ctx, "automation-started", G_CALLBACK(automationStarted), NULL);
  GtkWidget *win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_resizable(GTK_WINDOW(win), FALSE);
  gtk_widget_set_size_request(win, 1640, 930);
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx,
                                      "is-controlled-by-automation", TRUE, NULL));
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), win);
  gtk_widget_show_all(win);
  const char *loadHtml = g_getenv("BENCH_REFERENCE_LOAD_HTML");
  if (loadHtml && strcmp(loadHtml, "1") == 0)
    webkit_web_view_load_html(view, PAGE, "http://localhost/");
  else
    webkit_web_view_load_uri(view, "bench://page.localhost/");
  gtk_main();
  return 0;
}
`;

// Starts a command in its own process group and prints the milliseconds from just
// before the fork to the map event of its first top-level window (by _NET_WM_PID),
// then ends the group.
const MAP_TIMER_C = String.raw`
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
static int ignoreErrors(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }
static long pidOf(Display *d, Window w, Atom atom) {
  Atom type; int format; unsigned long n, after; unsigned char *p = NULL; long pid = -1;
  if (XGetWindowProperty(d, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &p) == Success && p) {
    if (n == 1 && format == 32) pid = (long)*(unsigned long *)p;
    XFree(p);
  }
  return pid;
}
int main(int argc, char **argv) {
  if (argc < 2) return 64;
  Display *d = XOpenDisplay(NULL);
  if (!d) { fprintf(stderr, "cannot open display\n"); return 3; }
  XSetErrorHandler(ignoreErrors);
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  double start = nowMs();
  pid_t child = fork();
  if (child == 0) { setpgid(0, 0); execvp(argv[1], argv + 1); _exit(127); }
  setpgid(child, child);
  double mapped = -1;
  int status;
  while (mapped < 0 && nowMs() - start < 60000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect && pidOf(d, e.xmap.window, pidAtom) == child) {
        mapped = nowMs() - start;
        break;
      }
    }
    if (mapped >= 0) break;
    if (waitpid(child, &status, WNOHANG) == child) { fprintf(stderr, "exited before its window\n"); return 2; }
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 20);
  }
  kill(-child, SIGTERM);
  waitpid(child, &status, 0);
  if (mapped < 0) { fprintf(stderr, "no window\n"); return 2; }
  printf("%.2f\n", mapped);
  return 0;
}
`;

function parseArgs(argv) {
  const opts = {
    build: process.env.KESTAVO_BUILD_DIR || path.join(repoRoot, 'build'), runs: 5, referenceHtml: false,
    only: null, compareBuild: null, appEnv: {}, compareEnv: {},
  };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--build') opts.build = argv[++i];
    else if (argv[i] === '--compare-build') opts.compareBuild = argv[++i];
    else if (argv[i] === '--app-env' || argv[i] === '--compare-env') {
      const into = argv[i] === '--app-env' ? opts.appEnv : opts.compareEnv;
      const [k, ...v] = argv[++i].split('=');
      into[k] = v.join('=');
    }
    else if (argv[i] === '--runs') opts.runs = Math.max(1, Number(argv[++i]) || 5);
    else if (argv[i] === '--reference-html') opts.referenceHtml = true;
    else if (argv[i] === '--only') opts.only = argv[++i];
    else if (argv[i] === '--help' || argv[i] === '-h') {
      console.log('usage: node scripts/bench-startup.mjs [--build DIR] [--runs N] [--reference-html] ' +
        '[--only window|ready|size|screen] [--compare-build DIR] [--app-env K=V]... [--compare-env K=V]...');
      process.exit(0);
    } else {
      console.error(`unknown argument ${argv[i]}`);
      process.exit(2);
    }
  }
  return opts;
}

function buildReference(dir) {
  const src = path.join(dir, 'reference.c');
  const exe = path.join(dir, 'reference');
  fs.writeFileSync(src, REFERENCE_C);
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'],
    { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-o', exe, src, ...flags], { stdio: 'inherit' });
  return exe;
}

function buildWindowTools(dir) {
  const timer = path.join(dir, 'map-timer');
  fs.writeFileSync(`${timer}.c`, MAP_TIMER_C);
  execFileSync('cc', ['-O2', '-o', timer, `${timer}.c`, '-lX11'], { stdio: 'inherit' });
  return { timer, plain: compileProgram(dir, 'plain-window', PLAIN_WINDOW_C) };
}

// exec → map event of the first window, in milliseconds (a busy X server may refuse a
// connection now and then: tried again).
function timeWindow(timer, command, env) {
  let last = null;
  for (let attempt = 0; attempt < 3; attempt++) {
    const r = spawnSync(timer, [command], { encoding: 'utf8', env, timeout: 70000 });
    if (r.status === 0) return Number(r.stdout.trim());
    last = r.stderr.trim();
  }
  throw new Error(`no window from ${command}: ${last}`);
}

async function benchWindow(opts, work, appShipped) {
  const tools = buildWindowTools(work);
  const profile = makeProfile();
  try {
    // Both under the same fresh home, warmed by one uncounted run each.
    const env = profile.env();
    timeWindow(tools.timer, appShipped, env);
    timeWindow(tools.timer, tools.plain, env);
    console.log(`Window on screen: exec → X map event (${opts.runs} runs, shipped program, warm profile)`);
    console.log('run   app        plain GTK  ratio');
    const apps = [];
    const refs = [];
    for (let i = 1; i <= opts.runs; i++) {
      // Interleaved, the order alternating, so a change in the machine's load hits both.
      const pair = i % 2
        ? [timeWindow(tools.timer, appShipped, env), timeWindow(tools.timer, tools.plain, env)]
        : [timeWindow(tools.timer, tools.plain, env), timeWindow(tools.timer, appShipped, env)].reverse();
      apps.push(pair[0]);
      refs.push(pair[1]);
      console.log(`${String(i).padEnd(5)} ${fmtMs(pair[0]).padEnd(10)} ${fmtMs(pair[1]).padEnd(10)} ` +
        `${(pair[0] / pair[1]).toFixed(2)}×`);
    }
    const ratio = median(apps) / median(refs);
    console.log(`median ${fmtMs(median(apps)).padEnd(10)} ${fmtMs(median(refs)).padEnd(10)} ` +
      `${ratio.toFixed(2)}×  (target ≤ 1.10×: ${ratio <= 1.1 ? 'met' : 'NOT met'})`);
  } finally {
    await profile.cleanup();
  }
}

// The JavaScript and CSS that index.html loads before the first render.
function firstLoadSize() {
  const dist = path.join(repoRoot, 'dist');
  const html = fs.readFileSync(path.join(dist, 'index.html'), 'utf8');
  const files = new Set();
  for (const m of html.matchAll(/<script[^>]*\bsrc="([^"]+)"/g)) files.add(m[1]);
  for (const m of html.matchAll(/<link[^>]*\brel="(?:modulepreload|stylesheet)"[^>]*\bhref="([^"]+)"/g)) files.add(m[1]);
  let total = 0;
  console.log('First load (dist/index.html): JavaScript and CSS before the first render');
  for (const f of files) {
    const bytes = fs.statSync(path.join(dist, f.replace(/^\//, ''))).size;
    total += bytes;
    console.log(`  ${f.padEnd(40)} ${(bytes / 1024).toFixed(1).padStart(8)} KB`);
  }
  console.log(`  total ${(total / 1024).toFixed(1)} KB  (target ≤ 600 KB: ${total <= 600 * 1024 ? 'met' : 'NOT met'})`);
}

// One start: exec → ready, in milliseconds, plus exec → load event.
async function measure(binary, profile, env = {}) {
  const app = await launchApp({ profile, binary, env, timeoutMs: 60000 });
  try {
    let looks = 0;
    const sample = await waitFor(async () => {
      looks++;
      return app.execute(() => {
        const root = document.getElementById('root');
        if (document.readyState !== 'complete' || !root || root.children.length === 0) return null;
        const nav = performance.getEntriesByType('navigation')[0];
        const drawn = performance.getEntriesByName('kestavo:first-screen')[0];
        const painted = performance.getEntriesByName('first-contentful-paint')[0];
        return {
          paintedAt: painted ? performance.timeOrigin + painted.startTime : null,
          loadAt: performance.timeOrigin + (nav ? nav.loadEventEnd : 0),
          drawnAt: drawn ? performance.timeOrigin + drawn.startTime : null,
          seenAt: performance.timeOrigin + performance.now(),
        };
      });
    }, { timeoutMs: 60000, intervalMs: 5, message: 'the page to be ready' });
    const execAt = Number(app.startedAtNs() / 1000000n);
    // The later of the load event and the app's mark of its first screen in the document; a page
    // without the mark (the one-line page) is held at the first look (the load event), else at
    // when it was first seen.
    const readyAt = sample.drawnAt !== null
      ? Math.max(sample.loadAt, sample.drawnAt)
      : (looks === 1 ? sample.loadAt : sample.seenAt);
    // The first contentful paint counts as the page on screen only when it came after the app's
    // first screen was in the document (an earlier one is the pre-loader's).
    const onScreen = sample.paintedAt !== null && (sample.drawnAt === null || sample.paintedAt >= sample.drawnAt)
      ? sample.paintedAt - execAt
      : null;
    return { ready: readyAt - execAt, load: sample.loadAt - execAt, onScreen };
  } finally {
    await app.quit().catch(() => app.kill());
  }
}

// One start of `command` on the screen, reduced to the moments above (ms since exec).
function screenStart(command, env, { screen }) {
  const r = recordFrames({
    command: [command], env, backgrounds: ['121212', '101113'], drawnShare: screen,
    settleMs: 2000, timeoutMs: 60000,
  });
  const frames = r.frames;
  const firstPixels = frames.find((f) => f.share > 0);
  const firstScreen = frames.find((f) => f.share > screen);
  let most = 0;
  let blinks = 0;
  for (const f of frames) {
    if (firstScreen && f.t > firstScreen.t && f.share < most / 2) blinks++;
    most = Math.max(most, f.share);
  }
  return {
    map: r.map?.t ?? NaN,
    pixels: firstPixels?.t ?? NaN,
    screen: firstScreen?.t ?? NaN,
    settled: frames.length ? frames[frames.length - 1].t : NaN,
    blinks,
  };
}

async function benchScreen(opts, work) {
  const programs = [
    { name: 'plain GTK', exe: compileProgram(work, 'plain-window', PLAIN_WINDOW_C), screen: 0, app: false },
    {
      name: 'one-line page', exe: compileProgram(work, 'engine-window', ENGINE_WINDOW_C, { engine: true }),
      screen: 0, app: false,
    },
    { name: 'app', exe: appBinary('shipped'), screen: 0.5, app: true, env: opts.appEnv },
  ];
  if (opts.compareBuild) {
    programs.push({
      name: 'compared', exe: path.join(path.resolve(opts.compareBuild), 'src', 'main', 'kestavo'),
      screen: 0.5, app: true, env: opts.compareEnv,
    });
  }
  const envs = programs.filter((p) => p.env && Object.keys(p.env).length)
    .map((p) => `; ${p.name} with ${JSON.stringify(p.env)}`).join('');
  console.log(`Start-up on the X screen (${opts.runs} rounds, order rotating, fresh profile per start${envs})`);
  console.log(`load average before: ${loadAverage()}`);
  const results = new Map(programs.map((p) => [p.name, []]));
  const line = (name, r) => `  ${name.padEnd(14)} map ${fmtMs(r.map).padStart(9)}  pixels ${fmtMs(r.pixels).padStart(9)}` +
    `  screen ${fmtMs(r.screen).padStart(9)}  settled ${fmtMs(r.settled).padStart(9)}  blinks ${r.blinks}`;
  for (let round = 0; round <= opts.runs; round++) {
    const order = programs.map((_, i) => programs[(i + round) % programs.length]);
    if (round > 0) console.log(`round ${round} (load ${loadAverage()})`);
    for (const p of order) {
      const profile = makeProfile();
      try {
        const r = screenStart(p.exe, profile.env(p.env ?? {}), p);
        // Round 0 only warms the file cache.
        if (round > 0) {
          results.get(p.name).push(r);
          console.log(line(p.name, r));
        }
      } finally {
        await profile.cleanup();
      }
    }
  }
  const stat = (name, key) => {
    const xs = results.get(name).map((r) => r[key]).filter(Number.isFinite);
    return { median: xs.length ? median(xs) : NaN, min: Math.min(...xs), max: Math.max(...xs) };
  };
  console.log('medians (range):');
  for (const p of programs) {
    const parts = ['map', 'pixels', 'screen', 'settled'].map((k) => {
      const s = stat(p.name, k);
      return `${k} ${fmtMs(s.median)} (${s.min.toFixed(0)}–${s.max.toFixed(0)})`;
    });
    const blinks = results.get(p.name).reduce((n, r) => n + (r.blinks > 0 ? 1 : 0), 0);
    console.log(`  ${p.name.padEnd(14)} ${parts.join('  ')}  starts with a blink ${blinks}/${opts.runs}`);
  }
  const ratio = (a, ka, b, kb) => stat(a, ka).median / stat(b, kb).median;
  for (const p of programs.filter((q) => q.app)) {
    console.log(`${p.name}:`);
    console.log(`  window mapped / plain GTK mapped        ${ratio(p.name, 'map', 'plain GTK', 'map').toFixed(2)}×`);
    console.log(`  first pixels / plain GTK mapped         ${ratio(p.name, 'pixels', 'plain GTK', 'map').toFixed(2)}×  (target ≤ 1.5×)`);
    console.log(`  first screen / one-line page painted    ${ratio(p.name, 'screen', 'one-line page', 'screen').toFixed(2)}×  (target ≤ 1.4×)`);
    console.log(`  settled / one-line page settled         ${ratio(p.name, 'settled', 'one-line page', 'settled').toFixed(2)}×  (target ≤ 1.5×)`);
  }
  console.log(`load average after: ${loadAverage()}`);
}

const fmt = (ms) => `${(ms / 1000).toFixed(3)} s`;

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  process.env.KESTAVO_BUILD_DIR = path.resolve(opts.build);
  const appExe = appBinary('automation');
  if (!fs.existsSync(appExe)) {
    console.error(`no ${appExe}: build the project first (cmake --build ${opts.build})`);
    process.exit(2);
  }
  await ensureDisplay();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-bench-'));
  const profiles = [];
  try {
    if (opts.only === 'screen') {
      await benchScreen(opts, work);
      return;
    }
    if (!opts.only || opts.only === 'size') {
      firstLoadSize();
      console.log('');
    }
    if (!opts.only || opts.only === 'window') {
      await benchWindow(opts, work, appBinary('shipped'));
      console.log('');
    }
    if (opts.only && opts.only !== 'ready') return;
    const reference = buildReference(work);
    const refEnv = opts.referenceHtml ? { BENCH_REFERENCE_LOAD_HTML: '1' } : {};
    const appProfile = makeProfile();
    const refProfile = makeProfile();
    profiles.push(appProfile, refProfile);

    // Warm-up: creates the profiles and fills the system's file cache.
    await measure(appExe, appProfile);
    await measure(reference, refProfile, refEnv);

    console.log(`Start-up of ${appExe}`);
    console.log(`exec → page loaded with #root filled (${opts.runs} runs, warm profile; one-line page ` +
      `${opts.referenceHtml ? 'given with load_html' : 'served through a URI scheme'})`);
    console.log('run   app        one-line   ratio    (load event: app / one-line; first contentful paint: app / one-line)');
    const apps = [];
    const refs = [];
    const paints = [];
    for (let i = 1; i <= opts.runs; i++) {
      const a = await measure(appExe, appProfile);
      const r = await measure(reference, refProfile, refEnv);
      apps.push(a.ready);
      refs.push(r.ready);
      if (a.onScreen !== null && r.onScreen !== null) paints.push([a.onScreen, r.onScreen]);
      const paint = a.onScreen !== null && r.onScreen !== null ? `; ${fmt(a.onScreen)} / ${fmt(r.onScreen)}` : '';
      console.log(`${String(i).padEnd(5)} ${fmt(a.ready).padEnd(10)} ${fmt(r.ready).padEnd(10)} ` +
        `${(a.ready / r.ready).toFixed(2)}×    (${fmt(a.load)} / ${fmt(r.load)}${paint})`);
    }
    if (paints.length > 0) {
      const a = median(paints.map((p) => p[0]));
      const r = median(paints.map((p) => p[1]));
      console.log(`on screen (first contentful paint), median of ${paints.length}: ${fmt(a)} / ${fmt(r)} = ` +
        `${(a / r).toFixed(2)}×`);
    }
    const ratio = median(apps) / median(refs);
    console.log(`median ${fmt(median(apps)).padEnd(10)} ${fmt(median(refs)).padEnd(10)} ` +
      `${ratio.toFixed(2)}×  (target ≤ 1.20×: ${ratio <= 1.2 ? 'met' : 'NOT met'})`);
  } finally {
    for (const p of profiles) await p.cleanup();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

await main();
process.exit(0);
