#!/usr/bin/env node
// Start-up benchmark (prints figures, asserts nothing):
//   node scripts/bench-startup.mjs [--build DIR] [--runs N] [--reference-html]
// Compares, run by run, the time from exec to "ready" of the Kestavo app and of a
// one-line page in a minimal GTK + WebKitGTK program built here on the fly. Both
// are driven the same way (WebDriver session, same window size, a fresh persistent
// profile warmed by one uncounted run), both pages are served from memory through a
// custom URI scheme, and both are judged by the same predicate: the page's load event
// has fired and #root has children. Target: app / one-line ≤ 1.3.
// --reference-html loads the one-line page with load_html instead, as earlier versions
// did: such a page has no navigation timing entry, so its clock stops at its navigation
// start rather than at its load event.
// Uses $DISPLAY when set, otherwise starts its own Xvfb.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  appBinary, ensureDisplay, launchApp, makeProfile, repoRoot, waitFor,
} from '../tests/e2e/lib/harness.mjs';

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

function parseArgs(argv) {
  const opts = {
    build: process.env.KESTAVO_BUILD_DIR || path.join(repoRoot, 'build'), runs: 5, referenceHtml: false,
  };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--build') opts.build = argv[++i];
    else if (argv[i] === '--runs') opts.runs = Math.max(1, Number(argv[++i]) || 5);
    else if (argv[i] === '--reference-html') opts.referenceHtml = true;
    else if (argv[i] === '--help' || argv[i] === '-h') {
      console.log('usage: node scripts/bench-startup.mjs [--build DIR] [--runs N] [--reference-html]');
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
        return {
          loadAt: performance.timeOrigin + (nav ? nav.loadEventEnd : 0),
          seenAt: performance.timeOrigin + performance.now(),
        };
      });
    }, { timeoutMs: 60000, intervalMs: 5, message: 'the page to be ready' });
    const execAt = Number(app.startedAtNs() / 1000000n);
    // Held at the first look: the load event is the moment; else when it was first seen.
    const readyAt = looks === 1 ? sample.loadAt : sample.seenAt;
    return { ready: readyAt - execAt, load: sample.loadAt - execAt };
  } finally {
    await app.quit().catch(() => app.kill());
  }
}

const fmt = (ms) => `${(ms / 1000).toFixed(3)} s`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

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
    console.log('run   app        one-line   ratio    (load event: app / one-line)');
    const apps = [];
    const refs = [];
    for (let i = 1; i <= opts.runs; i++) {
      const a = await measure(appExe, appProfile);
      const r = await measure(reference, refProfile, refEnv);
      apps.push(a.ready);
      refs.push(r.ready);
      console.log(`${String(i).padEnd(5)} ${fmt(a.ready).padEnd(10)} ${fmt(r.ready).padEnd(10)} ` +
        `${(a.ready / r.ready).toFixed(2)}×    (${fmt(a.load)} / ${fmt(r.load)})`);
    }
    const ratio = median(apps) / median(refs);
    console.log(`median ${fmt(median(apps)).padEnd(10)} ${fmt(median(refs)).padEnd(10)} ` +
      `${ratio.toFixed(2)}×  (target ≤ 1.30×: ${ratio <= 1.3 ? 'met' : 'NOT met'})`);
  } finally {
    for (const p of profiles) await p.cleanup();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

await main();
process.exit(0);
