#!/usr/bin/env node
// PDF report benchmark (prints figures, asserts nothing):
//   node scripts/bench-pdf.mjs [BUILD_DIR]     (default: $KESTAVO_BUILD_DIR, else build/)
//
// 1. First load: the JavaScript and CSS that the start page fetches before the first render
//    (its module script, the module preloads and the style sheet, with the modules they import
//    statically), read from dist/. Target ≤ 674 KB; the PDF writer must not be among them.
// 2. A year report of a budget whose 10,000 entries (every tenth a taxed income with its tax
//    entry, two tags each) all lie in that year, with the tax and chart options on, made in the
//    real app from the settings page: from the click on "Generuj PDF" to the closing message
//    (the file handed to the downloads) for the first report of the page's life (writer and
//    font loaded then; median over fresh starts of the app) and for later ones, and until the
//    file is complete in Downloads. A report of 100 entries gives the ratio. Target < 3 s.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { ensureDisplay, killAll, launchApp, makeProfile, repoRoot, sleep, START_PAGE, waitFor } = await import(
  '../tests/e2e/lib/harness.mjs'
);
const { median } = await import('./bench-seeded.mjs');

const FIRST_LOAD_LIMIT_KB = 674;
const REPORT_LIMIT_MS = 3000;
const COLD_RUNS = 3;
const WARM_RUNS = 3;
const YEAR = 2026;
const ACCOUNT_PREFIX = '__kestavo_account__:';

function firstLoadFiles(dist) {
  const html = fs.readFileSync(path.join(dist, 'index.html'), 'utf8');
  const start = [
    ...html.matchAll(/<script[^>]+src="\/([^"]+)"/g),
    ...html.matchAll(/<link[^>]+rel="(?:modulepreload|stylesheet)"[^>]+href="\/([^"]+)"/g),
  ].map((m) => m[1]);
  const seen = new Set();
  const visit = (file) => {
    if (seen.has(file)) return;
    seen.add(file);
    if (!file.endsWith('.js')) return;
    const code = fs.readFileSync(path.join(dist, file), 'utf8');
    // Static imports only: `import(` loads later, on demand.
    for (const m of code.matchAll(/(?:\bfrom|\bimport)\s*["']\.\/([^"']+\.js)["']/g)) {
      visit(path.posix.join(path.posix.dirname(file), m[1]));
    }
  };
  start.forEach(visit);
  return [...seen].map((file) => ({ file, bytes: fs.statSync(path.join(dist, file)).size }));
}

// Runs in the page: `count` entries of one year with tax entries and tags, stored for the budget.
function seed(prefix, count, year) {
  const tags = ['Jedzenie', 'Dom', 'Transport', 'Praca', 'Zdrowie', 'Rozrywka', 'Rachunki'];
  const rates = [23, 8, 5, 12, 19, 32, 4, 7.5];
  const entries = [];
  const taxEntries = [];
  let id = 1_700_000_000_000;
  for (let i = 0; entries.length < count; i++) {
    const date = `${year}-${String(1 + (i % 12)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`;
    const entryTags = [tags[i % tags.length], tags[(i + 3) % tags.length]];
    if (i % 10 === 0) {
      const gross = 500 + (i % 97) * 13.37;
      const rate = rates[i % rates.length];
      const t = (id += 2);
      taxEntries.push({ id: t, gross, rate, desc: `Faktura ${i} za usługi`, date, addedDate: date, linkedTxId: t + 1 });
      entries.push({
        id: t + 1, amount: gross, netAmount: gross - gross * (rate / 100), desc: `Faktura ${i} za usługi`, date,
        addedDate: date, type: 'income', linkedTaxId: t, tags: entryTags,
      });
    } else {
      entries.push({
        id: (id += 2), amount: 10 + (i % 53) * 1.25, desc: `Wpis ${i}: zakupy w sklepie osiedlowym`, date,
        addedDate: date, type: i % 4 === 0 ? 'income' : 'expense', tags: entryTags,
      });
    }
  }
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries.reverse()));
  localStorage.setItem(`${prefix}${account}:kstv.tax.txs`, JSON.stringify(taxEntries.reverse()));
  return { entries: entries.length, taxEntries: taxEntries.length };
}

// Runs in the page: clicks "Generuj PDF", resolves with the milliseconds until the closing
// message shows, and confirms it.
function timeReport() {
  const button = [...document.querySelectorAll('#settings-reports button')].find((b) => b.textContent.trim() === 'Generuj PDF');
  if (!button) return Promise.reject(new Error('no "Generuj PDF" button'));
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const done = () => {
      const dialog = document.querySelector('[role="alertdialog"]');
      if (!dialog || !dialog.textContent.includes('PDF został pobrany')) return false;
      const elapsed = performance.now() - start;
      observer.disconnect();
      dialog.querySelector('button').click();
      resolve(elapsed);
      return true;
    };
    const observer = new MutationObserver(done);
    observer.observe(document.body, { childList: true, subtree: true });
    window.addEventListener('unhandledrejection', (event) => reject(new Error(String(event.reason))), { once: true });
    button.click();
    setTimeout(() => reject(new Error('no closing message within 60 s')), 60_000);
  });
}

async function choose(app, pickerLabel, option) {
  await app.click(await app.find(`#settings-reports button[aria-haspopup][aria-label="${pickerLabel}"]`));
  const found = await app.execute((text) => {
    const b = [...document.querySelectorAll('#settings-reports [role="listbox"] button')].find((x) => x.textContent.trim() === text);
    b?.setAttribute('data-bench', '1');
    return Boolean(b);
  }, option);
  if (!found) throw new Error(`no option ${option} in ${pickerLabel}`);
  await app.click(await app.find('[data-bench="1"]'));
}

async function measureOnce(size, withWarmRuns) {
  const profile = makeProfile();
  const app = await launchApp({ profile });
  try {
    await app.waitForAppReady();
    const seeded = await app.execute(seed, ACCOUNT_PREFIX, size, YEAR);
    await app.navigate(START_PAGE);
    await app.waitForAppReady();
    await app.waitForPage(() => document.getElementById('preloader') === null, { timeoutMs: 15000 });
    const settings = await app.execute(() => {
      const b = [...document.querySelectorAll('aside.sidebar button')].find((x) => x.textContent.trim() === 'Ustawienia');
      b?.click();
      return Boolean(b);
    });
    if (!settings) throw new Error('no settings button');
    await app.waitForElement('#settings-reports');
    await choose(app, 'Zakres', 'Rok');
    await choose(app, 'Rok', String(YEAR));
    await sleep(500);
    const captions = await app.execute(() =>
      [...document.querySelectorAll('#settings-reports button[aria-haspopup]')].map((b) => b.textContent.replace('▾', '').trim()),
    );
    if (captions.join() !== `Rok,${YEAR}`) throw new Error(`pickers show ${captions.join(', ')}`);

    const file = path.join(profile.downloads, `Kestavo_Rok-${YEAR}.pdf`);
    // The size of each file the page hands to the downloads.
    await app.execute(() => {
      const create = URL.createObjectURL;
      window.__handedSizes = [];
      URL.createObjectURL = (blob) => {
        window.__handedSizes.push(blob.size);
        return create.call(URL, blob);
      };
    });
    const fileStart = Date.now();
    const first = await app.evaluate(timeReport);
    const [handed] = await app.execute(() => window.__handedSizes);
    // Complete once the file in Downloads holds every byte the page handed over.
    await waitFor(() => fs.existsSync(file) && fs.statSync(file).size === handed, {
      timeoutMs: 60_000,
      intervalMs: 10,
      message: `${file} to hold ${handed} bytes`,
    });
    const toFile = Date.now() - fileStart;
    const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]);
    const megabytes = fs.statSync(file).size / 1e6;

    const warm = [];
    for (let run = 0; run < withWarmRuns; run++) {
      await sleep(500);
      warm.push(await app.evaluate(timeReport));
    }
    return { size, seeded, first, toFile, warm, pages, megabytes };
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

async function measure(size) {
  const runs = [];
  for (let run = 0; run < COLD_RUNS; run++) runs.push(await measureOnce(size, run === 0 ? WARM_RUNS : 0));
  return {
    ...runs[0],
    first: median(runs.map((r) => r.first)),
    firsts: runs.map((r) => Math.round(r.first)),
    toFile: median(runs.map((r) => r.toFile)),
    warm: median(runs[0].warm),
  };
}

const dist = path.join(repoRoot, 'dist');
const files = firstLoadFiles(dist);
const total = files.reduce((sum, f) => sum + f.bytes, 0) / 1000;
console.log(`first load (JS + CSS before the first render): ${total.toFixed(1)} KB of ${FIRST_LOAD_LIMIT_KB} KB ` +
  `(${((total / FIRST_LOAD_LIMIT_KB) * 100).toFixed(0)} %)`);
for (const f of files) console.log(`  ${f.file} ${(f.bytes / 1000).toFixed(1)} KB`);
if (files.some((f) => /jspdf/i.test(f.file))) console.log('  !! the PDF writer is part of the first load');

await ensureDisplay();
try {
  const results = [];
  for (const size of [100, 10_000]) results.push(await measure(size));
  for (const r of results) {
    console.log(
      `year report, ${r.seeded.entries} entries (${r.seeded.taxEntries} tax entries), taxes and pies on: ` +
        `first ${r.first.toFixed(0)} ms (median of ${COLD_RUNS} starts: ${r.firsts.join(', ')}; file complete in Downloads ` +
        `after ${r.toFile} ms), ` +
        `later ${r.warm.toFixed(0)} ms (median of ${WARM_RUNS}); ${r.pages} pages, ${r.megabytes.toFixed(1)} MB`,
    );
  }
  const [small, large] = results;
  console.log(`ratio 10,000 / 100: first ${(large.first / small.first).toFixed(1)}, later ${(large.warm / small.warm).toFixed(1)}; ` +
    `10,000 first / target ${REPORT_LIMIT_MS} ms: ${(large.first / REPORT_LIMIT_MS).toFixed(2)}`);
  console.log(`target: < ${REPORT_LIMIT_MS} ms at 10,000 entries`);
} finally {
  await killAll();
}
