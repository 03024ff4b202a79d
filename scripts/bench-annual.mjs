#!/usr/bin/env node
// Times the annual report in the real app with a small and a large budget and prints the
// figures (not a test: nothing passes or fails here).
//
//   node scripts/bench-annual.mjs [BUILD_DIR]     (default: $KESTAVO_BUILD_DIR, else build/)
//
// For 100 and 10,000 entries (every tenth a taxed income with its tax entry, some related
// entries, four years of dates) it seeds the active budget's storage, starts the page again,
// and measures in the page, from the click to the committed and laid-out view:
//   - opening the annual report from the dashboard (median of several runs),
//   - stepping to the previous year inside the report.
// It prints both sizes, the ratio large/small, and the target (ratio ≤ 3, ≤ 50 ms at 10,000).
import path from 'node:path';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { ensureDisplay, killAll, sleep } = await import('../tests/e2e/lib/harness.mjs');
const { markButton } = await import('../tests/e2e/lib/app.mjs');
const { median, withSeededApp } = await import('./bench-seeded.mjs');

const RUNS = 7;
const SETTLE_MS = 600;
const SIZES = [100, 10_000];

// Runs in the page: builds `count` entries with tax entries over four years and stores them.
function seed(prefix, count) {
  const tags = ['Jedzenie', 'Dom', 'Transport', 'Praca', 'Zdrowie', 'Rozrywka'];
  const rates = [23, 8, 5, 12, 19, 32, 4, 7.5];
  const entries = [];
  const taxEntries = [];
  const base = 1_700_000_000_000;
  let id = base;
  // Years, months and days cycle at different paces so every year gets its share of each kind.
  const dateOf = (i) => {
    const year = 2023 + (Math.floor(i / 7) % 4);
    const month = 1 + (Math.floor(i / 3) % 12);
    const day = 1 + (i % 28);
    return `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
  };
  for (let i = 0; entries.length < count; i++) {
    const date = dateOf(i);
    if (i % 10 === 0) {
      const gross = 500 + (i % 97) * 13.37;
      const rate = rates[i % rates.length];
      const t = (id += 2);
      taxEntries.push({ id: t, gross, rate, desc: `Faktura ${i}`, date, addedDate: date, linkedTxId: t + 1 });
      entries.push({
        id: t + 1, amount: gross, netAmount: gross - gross * (rate / 100), desc: `Faktura ${i}`, date,
        addedDate: date, type: 'income', linkedTaxId: t, tags: [tags[i % tags.length]],
      });
    } else if (i % 10 === 5 && entries.length > 1 && !entries[entries.length - 1].linkedTaxId) {
      const parent = entries[entries.length - 1];
      entries.push({
        id: (id += 2), amount: 3.5 + (i % 7), desc: 'Korekta', date, addedDate: date,
        type: i % 2 ? 'income' : 'expense', parentTxId: parent.id,
      });
    } else {
      entries.push({
        id: (id += 2), amount: 10 + (i % 53) * 1.25, desc: `Wpis ${i}`, date, addedDate: date,
        type: i % 3 === 0 ? 'income' : 'expense', tags: [tags[i % tags.length]],
      });
    }
  }
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries.reverse()));
  localStorage.setItem(`${prefix}${account}:kstv.tax.txs`, JSON.stringify(taxEntries.reverse()));
  return { entries: entries.length, taxEntries: taxEntries.length };
}

// Runs in the page: clicks the marked button and resolves with the milliseconds until
// `readyCss` matches an element whose text contains `readyText`, the layout included.
function timeClick(readyCss, readyText) {
  const button = document.querySelector('[data-e2e-target="1"]');
  if (!button) return Promise.reject(new Error('no marked button'));
  const ready = () => [...document.querySelectorAll(readyCss)].some((el) => el.textContent.includes(readyText));
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const check = () => {
      if (ready()) {
        void document.body.offsetHeight;
        resolve(performance.now() - start);
        return true;
      }
      return false;
    };
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    button.click();
    if (check()) observer.disconnect();
    setTimeout(() => {
      observer.disconnect();
      reject(new Error(`timed out waiting for ${readyCss} "${readyText}"`));
    }, 10000);
  });
}

async function measure(size) {
  return withSeededApp({ seed, size, readyTimeoutMs: 15000 }, async (app, seeded) => {
    const open = [];
    const step = [];
    // Each timing starts on a quiet page: the rows a year draws in the background after its
    // first screen are not part of the next click's figure.
    const timed = async ([label, scope], readyCss, readyText) => {
      await sleep(SETTLE_MS);
      if (!(await markButton(app, label, scope))) throw new Error(`button "${label}" in ${scope}`);
      return app.evaluate(timeClick, readyCss, readyText);
    };
    const nav = (text) => [text, 'aside.sidebar'];
    const report = (label) => [label, '.summary-layout'];
    for (let run = 0; run < RUNS; run++) {
      await timed(nav('Pulpit'), 'section[aria-label="Saldo"]', 'zł');
      open.push(await timed(nav('Raport roczny'), '.summary-layout', 'Rok: 2026'));
      step.push(await timed(report('Poprzedni rok'), '.summary-layout span', 'Rok: 2025'));
      await timed(report('Następny rok'), '.summary-layout span', 'Rok: 2026');
    }
    return { size, seeded, open: median(open), step: median(step) };
  });
}

await ensureDisplay();
try {
  const results = [];
  for (const size of SIZES) results.push(await measure(size));
  for (const r of results) {
    console.log(
      `${String(r.size).padStart(6)} entries (${r.seeded.taxEntries} tax entries): ` +
        `open report ${r.open.toFixed(1)} ms, step year ${r.step.toFixed(1)} ms (median of ${RUNS})`,
    );
  }
  const [small, large] = results;
  console.log(`ratio 10,000 / 100: open ${(large.open / small.open).toFixed(2)}, step ${(large.step / small.step).toFixed(2)}`);
  console.log('target: ratio ≤ 3 and ≤ 50 ms at 10,000 entries');
} finally {
  await killAll();
}
