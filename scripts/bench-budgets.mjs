#!/usr/bin/env node
// Times switching budgets and transferring between them in the real app and prints the figures
// (not a test: nothing passes or fails here).
//
//   node scripts/bench-budgets.mjs [BUILD_DIR] [--runs N] [--rounds N] [--compare-build OTHER_BUILD_DIR]
//   (BUILD_DIR default: $KESTAVO_BUILD_DIR, else build/; with --compare-build both builds are
//   timed in the same run, round by round in rotating order, and their ratio printed)
//
// Switch: budgets "Pusty" (no entries) and "Duży" (10,000 entries of Polish text over four
// years); from the first budget the top bar's selector chooses one of them, timed from the click
// on its item until the rebuilt dashboard shows that budget's history and statistics, laid out.
// Target: the 10,000-entry switch within 1.5 × the empty switch + 100 ms.
//
// Transfer: two budgets of 5,000 entries each (10,000 in all); the transfer dialog's "Przelej
// środki" is timed until the dialog has closed and the new row shows in the history. Target:
// under 100 ms.
//
// Automatic restore points are switched off for both.
const { ensureDisplay, killAll } = await import('../tests/e2e/lib/harness.mjs');
const { benchArgs, interleaved, loadAverageLine, median, medianAndRange, timeInPage, withSeededApp } = await import('./bench-seeded.mjs');

const { runs: RUNS, rounds: ROUNDS, builds: BUILDS } = benchArgs(process.argv.slice(2), { runs: 9 });
const ACCOUNT_PREFIX = '__kestavo_account__:';

// Runs in the page: the budgets `plan` names ([id, name, entry count]), the first one active,
// their entries, and automatic restore points off.
function seed(prefix, plan) {
  const tags = ['Jedzenie', 'Dom', 'Transport', 'Praca', 'Rozrywka', 'Kawa'];
  const words = ['Zakupy spożywcze', 'Paliwo na stacji', 'Obiad w mieście', 'Czynsz za mieszkanie', 'Bilety miesięczne', 'Prąd i gaz', 'Kino z przyjaciółmi', 'Apteka — leki'];
  const now = new Date();
  const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  let id = 1_600_000_000_000;
  const accounts = [];
  for (const [accountId, name, count] of plan) {
    accounts.push({ id: accountId, name, createdAt: now.toISOString() });
    const entries = [];
    for (let i = 0; i < count; i++) {
      const d = new Date(now.getFullYear(), now.getMonth() - (i % 48), 1 + (i % 28));
      const entry = {
        id: id++,
        amount: 5 + (i % 300) + 0.25,
        desc: `${words[i % words.length]} ${i}`,
        date: iso(d),
        addedDate: iso(d),
        type: i % 7 === 0 ? 'income' : 'expense',
      };
      if (i % 3 !== 0) entry.tags = [tags[i % tags.length]];
      entries.push(entry);
    }
    if (count > 0) localStorage.setItem(`${prefix}${accountId}:kstv.txs`, JSON.stringify(entries));
  }
  localStorage.setItem('kstv.accounts', JSON.stringify(accounts));
  localStorage.setItem('kstv.activeAccount', plan[0][0]);
  localStorage.setItem(
    'kstv.backup.prefs',
    JSON.stringify({ startup: false, onchange: false, preclear: false, preimport: false, daily: false, monthly: false, enabled: false }),
  );
  let chars = 0;
  for (let i = 0; i < localStorage.length; i++) chars += (localStorage.getItem(localStorage.key(i)) ?? '').length;
  return { entries: plan.reduce((n, p) => n + p[2], 0), storedChars: chars };
}

// Runs in the page: opens the selector, then times the choice of budget `name`.
function timeSwitch(timed, name) {
  const selector = () => document.querySelector('.workspace-topbar [aria-label="Wybierz aktywne konto"]');
  selector().click();
  const ready = () =>
    document.querySelector('h1')?.textContent === 'Przegląd finansów' &&
    selector()?.textContent.includes(name) &&
    (document.querySelector('.history-card .history-list')?.textContent ?? '') !== '' &&
    !!document.querySelector('section[aria-label]');
  // The menu opens with the next rendering; the choice is timed from there.
  return new Promise((resolve) => setTimeout(resolve, 50)).then(() => {
    const option = [...document.querySelectorAll('.workspace-topbar [role="option"]')].find((o) => o.textContent.trim() === name);
    if (!option) throw new Error(`no item ${name} in the selector`);
    return timed(() => option.click(), ready, { what: `switch to ${name}`, attributes: true, timeoutMs: 15000 });
  });
}

// Runs in the page: opens the transfer dialog with an amount, then times "Przelej środki".
function timeTransfer(timed, amount) {
  const setValue = (el, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const open = [...document.querySelectorAll('.entry-form-card button')].find((b) => b.textContent.trim() === 'Przelej między budżetami');
  open.click();
  const dialog = () => document.querySelector('[aria-labelledby="transfer-dialog-title"]');
  return new Promise((resolve) => setTimeout(resolve, 0)).then(() => {
    setValue(dialog().querySelector('input[aria-label="Kwota przelewu"]'), amount);
    // Dated on the month's last day, so the new row heads the month sorted by date.
    const now = new Date();
    const last = new Date(now.getFullYear(), now.getMonth() + 1, 0);
    const iso = `${last.getFullYear()}-${String(last.getMonth() + 1).padStart(2, '0')}-${String(last.getDate()).padStart(2, '0')}`;
    setValue(dialog().querySelector('input[type="date"]'), iso);
    return new Promise((resolve) => setTimeout(resolve, 0));
  }).then(() => {
    const submit = [...dialog().querySelectorAll('button')].find((b) => b.textContent.trim() === 'Przelej środki');
    const shown = `${Number(amount.replace(',', '.')).toFixed(2)} zł`;
    const ready = () =>
      !dialog() &&
      [...document.querySelectorAll('.history-card .history-row')].some((r) => r.textContent.startsWith(`-${shown}`) && r.textContent.includes('Przelew do: '));
    return timed(() => submit.click(), ready, { what: `transfer ${amount}`, attributes: true, timeoutMs: 15000 });
  });
}

async function measureSwitch(build) {
  const plan = [['default', 'Moje konto', 0], ['pusty', 'Pusty', 0], ['duzy', 'Duży', 10_000]];
  return withSeededApp({ seed, size: plan, build, until: '.history-card', readyTimeoutMs: 30000 }, async (app, seeded) => {
    const empty = [];
    const large = [];
    // One untimed round first: the chart code and the budgets' first reads are warm afterwards.
    for (let run = -1; run < RUNS; run++) {
      const e = await timeInPage(app, timeSwitch, 'Pusty');
      await timeInPage(app, timeSwitch, 'Moje konto');
      const l = await timeInPage(app, timeSwitch, 'Duży');
      await timeInPage(app, timeSwitch, 'Moje konto');
      if (run >= 0) {
        empty.push(e);
        large.push(l);
      }
    }
    return { seeded, empty, large };
  });
}

async function measureTransfer(build) {
  const plan = [['default', 'Moje konto', 5_000], ['wspolne', 'Wspólne', 5_000]];
  return withSeededApp({ seed, size: plan, build, until: '.history-card', readyTimeoutMs: 30000 }, async (app, seeded) => {
    const times = [];
    for (let run = -1; run < RUNS; run++) {
      const t = await timeInPage(app, timeTransfer, `${101 + run},25`);
      if (run >= 0) times.push(t);
    }
    const counts = await app.execute(
      (prefix) => ['default', 'wspolne'].map((id) => JSON.parse(localStorage.getItem(`${prefix}${id}:kstv.txs`)).length),
      ACCOUNT_PREFIX,
    );
    return { seeded, counts, transfer: times };
  });
}

await ensureDisplay();
try {
  const rounds = await interleaved(BUILDS, ROUNDS, async (build) => ({
    switch: await measureSwitch(build),
    transfer: await measureTransfer(build),
  }));
  const figures = {};
  for (const build of BUILDS) {
    const all = rounds[build.name];
    figures[build.name] = {
      empty: all.flatMap((r) => r.switch.empty),
      large: all.flatMap((r) => r.switch.large),
      transfer: all.flatMap((r) => r.transfer.transfer),
      storedChars: all[0].switch.seeded.storedChars,
      transferChars: all[0].transfer.seeded.storedChars,
      counts: all[all.length - 1].transfer.counts,
    };
  }
  const runsEach = RUNS * ROUNDS;
  for (const build of BUILDS) {
    const f = figures[build.name];
    if (BUILDS.length > 1) console.log(`${build.name} build (${build.dir}):`);
    console.log(
      `switch to an empty budget: ${medianAndRange(f.empty)} ms; to a budget of 10,000 entries: ${medianAndRange(f.large)} ms ` +
        `(median and range of ${runsEach}; storage ${f.storedChars} characters)`,
    );
    const empty = median(f.empty);
    const large = median(f.large);
    const limit = 1.5 * empty + 100;
    console.log(
      `ratio 10,000 / empty: ${(large / empty).toFixed(2)}; target: ≤ 1.5 × empty + 100 ms = ${limit.toFixed(1)} ms ` +
        `(${large <= limit ? 'met' : 'missed'})`,
    );
    const transfer = median(f.transfer);
    console.log(
      `transfer between two budgets of 5,000 entries: ${medianAndRange(f.transfer)} ms (median and range of ${runsEach}; ` +
        `afterwards ${f.counts.join(' + ')} entries; storage ${f.transferChars} characters); target < 100 ms ` +
        `(${transfer < 100 ? 'met' : 'missed'})`,
    );
  }
  if (BUILDS.length > 1) {
    const [mine, other] = BUILDS.map((b) => figures[b.name]);
    const r = (what) => (median(mine[what]) / median(other[what])).toFixed(2);
    console.log(`this / compared: switch to empty ${r('empty')}, to 10,000 entries ${r('large')}, transfer ${r('transfer')}`);
  }
  console.log(loadAverageLine());
} finally {
  await killAll();
}
