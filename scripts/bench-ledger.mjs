#!/usr/bin/env node
// Times the ledger's everyday actions in the real app and prints the figures (not a test:
// nothing passes or fails here).
//
//   node scripts/bench-ledger.mjs [BUILD_DIR]     (default: $KESTAVO_BUILD_DIR, else build/)
//
// For 100, 1,000 and 10,000 entries (four years of dates, tags, every tenth entry with a related
// entry, every twentieth a taxed income) it seeds the active budget's storage, starts the page
// again and measures in the page, from the click to the next painted frame (the first task
// after the animation frame that follows the change; the committed and laid-out page is printed
// beside it):
//   - adding an expense (dated on the month's last day) through the entry form until its row
//     shows in the history,
//   - editing that entry's amount in the edit dialog: from "Zapisz" until the dialog is gone,
//   - deleting it from its row (without the question) until the row is gone,
//   - stepping to the previous month (and back),
//   - typing a search text into the history's filter.
// Each figure is the median of several runs. It prints every size, the ratio 10,000 / 100 and
// the targets (add, edit, delete and month switch ≤ 35 ms at 10,000 entries and ≤ 2× the same
// at 100; the machine's load shows in the absolute figures, less in the ratio).
//
//   node scripts/bench-ledger.mjs [BUILD_DIR] [--sizes 100,10000] [--runs N]
const { ensureDisplay, killAll } = await import('../tests/e2e/lib/harness.mjs');
const { ACCOUNT_PREFIX, answerDialog, markButton } = await import('../tests/e2e/lib/app.mjs');
const { benchArgs, loadAverageLine, median, timeInPage, withSeededApp } = await import('./bench-seeded.mjs');
const { seedLedger: seed } = await import('./lib/ledger-seed.mjs');

const { runs: RUNS, sizes: SIZES } = benchArgs(process.argv.slice(2), { runs: 9, sizes: [100, 1_000, 10_000] });

// Runs in the page: times `action` until `ready()` holds, the layout included ({committed}), and
// until the next frame was painted ({painted}).
function timeAction(timed, kind, arg) {
  const setValue = (el, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const rowsText = () => document.querySelector('.history-card .history-list')?.textContent ?? '';
  let action;
  let ready;
  if (kind === 'add') {
    setValue(document.querySelector('input[aria-label="Kwota transakcji"]'), '12,50+7');
    setValue(document.querySelector('.entry-form-card .edit-description-picker input'), arg);
    // Dated on the month's last day, so the new row heads the month sorted by date.
    const now = new Date();
    const last = new Date(now.getFullYear(), now.getMonth() + 1, 0);
    const iso = `${last.getFullYear()}-${String(last.getMonth() + 1).padStart(2, '0')}-${String(last.getDate()).padStart(2, '0')}`;
    setValue(document.querySelector('.entry-form-card input[type="date"]'), iso);
    const button = document.querySelector('[data-e2e-target="1"]');
    action = () => button.click();
    ready = () => rowsText().includes(arg);
  } else if (kind === 'edit') {
    setValue(document.querySelector('.edit-transaction-modal input[aria-label="Kwota"]'), arg.amount);
    const button = document.querySelector('[data-e2e-target="1"]');
    action = () => button.click();
    ready = () => !document.querySelector('.edit-transaction-modal');
  } else if (kind === 'delete') {
    const button = document.querySelector('[data-e2e-target="1"]');
    action = () => button.click();
    ready = () => !rowsText().includes(arg);
  } else if (kind === 'floor') {
    // The reference: one space more or less in a heading, no work of the app's own.
    const heading = document.querySelector('.month-balance-title');
    const text = heading.textContent;
    const next = text.endsWith(' ') ? text.trimEnd() : `${text} `;
    action = () => { heading.textContent = next; };
    ready = () => heading.textContent === next;
  } else if (kind === 'month') {
    const button = document.querySelector('[data-e2e-target="1"]');
    action = () => button.click();
    ready = () => document.querySelector('.month-navigation-value').textContent === arg.label;
  } else {
    const search = document.querySelector('.history-card input[type="search"]');
    action = () => setValue(search, arg.query);
    // A null count: any count but the filtered one (the filter is being taken off).
    const count = () => document.querySelector('.history-result-count').textContent;
    ready = arg.count === null ? () => count() !== 'Wyniki: 1' : () => count() === `Wyniki: ${arg.count}`;
  }
  // Frames still being painted for the preparation (typed fields) are let through first.
  return timed(action, ready, { what: `${kind} ${JSON.stringify(arg)}`, painted: true, settleFrames: 3 });
}

async function measure(size) {
  return withSeededApp({ seed, size, until: '.history-card', readyTimeoutMs: 20000 }, async (app, seeded) => {
    const labels = await app.execute(() => {
      const names = ['styczeń', 'luty', 'marzec', 'kwiecień', 'maj', 'czerwiec', 'lipiec', 'sierpień', 'wrzesień', 'październik', 'listopad', 'grudzień'];
      const d = new Date();
      const prev = new Date(d.getFullYear(), d.getMonth() - 1, 1);
      return { current: `${names[d.getMonth()]} ${d.getFullYear()}`, previous: `${names[prev.getMonth()]} ${prev.getFullYear()}` };
    });

    const times = { floor: [], add: [], edit: [], delete: [], month: [], filter: [] };
    const push = (kind, t) => times[kind].push(t);
    for (let run = 0; run < RUNS; run++) {
      const label = `Pomiar ${size} ${run}`;
      push('floor', await timeInPage(app, timeAction, 'floor'));
      await markButton(app, 'Dodaj wydatek', '.entry-form-card');
      push('add', await timeInPage(app, timeAction, 'add', label));

      await app.click(await markButton(app, `Edytuj wpis ${label}`, '.history-card'));
      await app.waitForElement('.edit-transaction-modal', { timeoutMs: 5000 });
      await markButton(app, 'Zapisz', '.edit-transaction-modal');
      push('edit', await timeInPage(app, timeAction, 'edit', { amount: '21,75' }));
      await answerDialog(app);

      await markButton(app, `Usuń wpis ${label}`, '.history-card');
      push('delete', await timeInPage(app, timeAction, 'delete', label));

      await markButton(app, 'Poprzedni miesiąc', '.month-navigation');
      push('month', await timeInPage(app, timeAction, 'month', { label: labels.previous }));
      await markButton(app, 'Następny miesiąc', '.month-navigation');
      push('month', await timeInPage(app, timeAction, 'month', { label: labels.current }));
      push('filter', await timeInPage(app, timeAction, 'filter', { query: 'znacznik', count: 1 }));
      await timeInPage(app, timeAction, 'filter', { query: '', count: null });
    }
    const figures = {};
    for (const [kind, list] of Object.entries(times)) {
      figures[kind] = { painted: median(list.map((t) => t.painted)), committed: median(list.map((t) => t.committed)) };
    }
    const stored = await app.execute(
      (prefix) => JSON.parse(localStorage.getItem(`${prefix}default:kstv.txs`) || '[]').length,
      ACCOUNT_PREFIX,
    );
    return { size, seeded, stored, ...figures };
  });
}

await ensureDisplay();
try {
  const results = [];
  for (const size of SIZES) results.push(await measure(size));
  const KINDS = ['floor', 'add', 'edit', 'delete', 'month', 'filter'];
  const fmt = (f) => `${f.painted.toFixed(1)} ms (${f.committed.toFixed(1)})`;
  console.log(`click → next painted frame (committed and laid out), median of ${RUNS}; "floor" is the ` +
    'reference in the same page: a one-character change of a heading, the cost of painting a frame');
  console.log(`entries  ${KINDS.map((k) => k.padEnd(18)).join('')}`);
  for (const r of results) {
    console.log(`${String(r.size).padStart(6)}   ${KINDS.map((k) => fmt(r[k]).padEnd(18)).join('')}` +
      `(stored afterwards: ${r.stored})`);
  }
  const small = results[0];
  const large = results[results.length - 1];
  console.log(`ratio ${large.size} / ${small.size}: ` +
    KINDS.map((k) => `${k} ${(large[k].painted / small[k].painted).toFixed(2)}×`).join(', '));
  for (const r of [small, large]) {
    console.log(`over the floor at ${r.size}: ` +
      KINDS.slice(1).map((k) => `${k} +${(r[k].painted - r.floor.painted).toFixed(1)} ms (${(r[k].painted / r.floor.painted).toFixed(2)}×)`).join(', '));
  }
  const targeted = ['add', 'edit', 'delete', 'month'];
  const met = targeted.every((k) => large[k].painted <= 35 && large[k].painted / small[k].painted <= 2);
  console.log(`target: add, edit, delete, month ≤ 35 ms at ${large.size} and ≤ 2× ${small.size}: ${met ? 'met' : 'NOT met'}`);
  console.log(loadAverageLine());
} finally {
  await killAll();
}
