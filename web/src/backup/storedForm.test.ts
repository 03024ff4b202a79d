// Every JSON text the app writes into storage takes the form the engine keeps at one byte a
// character, while what must stay byte for byte does. Each operation runs on the real storage
// layer over the quota double, twice from the same Polish data: once as it is, once with the
// writer leaving every text as JSON.stringify gives it. Each JSON value written must parse to the
// same values as the plain one and hold no character beyond U+00FF; every other text (plain
// values, texts moved or set aside, texts put back after a refusal) must be the plain run's own.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const quota = await vi.hoisted(async () => (await import('./quotaStorage')).installQuotaStorage());
const writer = vi.hoisted(() => ({ plain: false }));

vi.mock('../foundation/storedJson', async (importOriginal) => {
  const real = await importOriginal<typeof import('../foundation/storedJson')>();
  return {
    ...real,
    compactJsonText: (json: string) => (writer.plain ? json : real.compactJsonText(json)),
    compactIfJson: (text: string) => (writer.plain ? text : real.compactIfJson(text)),
    storedJsonText: (value: unknown) => (writer.plain ? String(JSON.stringify(value)) : real.storedJsonText(value)),
  };
});

import { createAccount, renameAccount } from '../budgets/accounts';
import { createTransfer, updateTransfer } from '../budgets/transfers';
import { installAccountStorage, uninstallAccountStorage } from '../foundation/storage';
import { createStoredList } from '../foundation/storedList';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { resetWriteGuard } from '../foundation/writeGuard';
import type { Entry, TaxEntry } from '../foundation/records';
import { addGoalContribution } from '../goals/goalContribution';
import { createGoalColorsList, createGoalsList } from '../goals/goalsStore';
import { deleteEntryCascade } from '../ledger/deleteEntry';
import { createDescriptionPresetStore } from '../ledger/quickDescriptions';
import { createLedgerStore } from '../ledger/ledgerStore';
import { processDueRecurring } from '../recurring/processDue';
import type { RecurringItem } from '../recurring/recurringItem';
import { itemsForStorage, parsePageItems } from '../recurring/recurringPageRules';
import { renameTag } from '../tags/tagCascade';
import { createSavedTagColorStore } from '../tags/tagPageRules';
import { retagStoredRecurringItems } from '../recurring/recurringItem';
import { pageDataDeps, restorePoints } from './backupService';
import { applyBackupPayload, clearAllData, importJson, type LedgerHandle } from './dataOperations';

const A = '__kestavo_account__:';
const NOW = new Date('2026-05-20T10:00:00.000Z');
const TODAY = '2026-05-20';

const budgets = [
  { id: 'default', name: 'Moje konto', createdAt: '2025-03-01T09:30:00.000Z' },
  { id: 'b2', name: 'Wspólne', createdAt: '2025-03-01T09:30:00.000Z' },
];
const entries: Entry[] = [
  { id: 10, amount: 50, desc: 'Przelew do: Wspólne', date: '2026-05-02', addedDate: '2026-05-02', type: 'expense', linkedTransferId: 'L' },
  { id: 2, amount: 120.5, desc: 'Zakupy spożywcze', date: '2026-05-03', addedDate: '2026-05-03', type: 'expense', tags: ['Jedzenie', 'Żywność'] },
  { id: 3, amount: 300, desc: 'Prąd i gaz', date: '2026-05-04', addedDate: '2026-05-04', type: 'expense', tags: ['Rachunki'], linkedGoalId: 7 },
  { id: 5, amount: 1000, netAmount: 880, desc: 'Faktura źródło', date: '2026-05-05', addedDate: '2026-05-05', type: 'income', linkedTaxId: 4 },
];
const taxEntries: TaxEntry[] = [{ id: 4, gross: 1000, rate: 12, desc: 'Faktura źródło', date: '2026-05-05', addedDate: '2026-05-05', linkedTxId: 5 }];
const partner = { id: 11, amount: 50, desc: 'Przelew z: Moje konto', date: '2026-05-02', addedDate: '2026-05-02', type: 'income', linkedTransferId: 'L' };
const goal = { id: 7, name: 'Wakacje nad morzem żeglując', targetAmount: 1000, currentAmount: 300, deadline: '2026-12-31', createdAt: '2026-01-01', color: '#8B5CF6' };
const item: RecurringItem = {
  id: 3,
  name: 'Abonament łącza',
  desc: 'Internet światłowód',
  amount: 40,
  type: 'expense',
  tag: 'Żywność',
  dayOfMonth: 1,
  nextDueDate: '2026-05-01',
  createdAt: '2026-01-01',
  lastAddedDate: '2026-04-01',
};
const tags = [
  { name: 'Jedzenie', color: '#ff0000' },
  { name: 'Żywność', color: '#00ff00' },
];
const category = { id: 20, name: 'Dom i ogród', initialAmount: 500, expenses: [{ id: 21, amount: 10, desc: 'Sadzonki róż', date: '2026-01-02', tag: 'Żywność' }] };

function seedData(extra: Record<string, string | null> = {}): Record<string, string> {
  const data: Record<string, string | null> = {
    'kstv.accounts': JSON.stringify(budgets),
    'kstv.activeAccount': 'default',
    'kstv.backup.prefs': JSON.stringify({ preimport: true, preclear: true }),
    [`${A}default:kstv.txs`]: JSON.stringify(entries),
    [`${A}default:kstv.tax.txs`]: JSON.stringify(taxEntries),
    [`${A}default:kstv.tags`]: JSON.stringify(tags),
    [`${A}default:kstv.goals`]: JSON.stringify([goal]),
    [`${A}default:kstv.categories`]: JSON.stringify([category]),
    [`${A}default:kstv.recurring_expenses`]: JSON.stringify([item]),
    [`${A}default:desc_custom_presets`]: JSON.stringify([{ desc: 'Śniadanie', lastAmount: 12, lastType: 'expense' }]),
    [`${A}default:kstv.tag_custom_colors`]: JSON.stringify([{ name: 'Własny kolor', value: '#abcdef' }]),
    [`${A}default:kstv.goal_custom_colors`]: JSON.stringify([{ name: 'Własny kolor', value: '#123456' }]),
    [`${A}default:kstv.navHoverLabels`]: 'true',
    [`${A}b2:kstv.txs`]: JSON.stringify([partner]),
    ...extra,
  };
  const kept: Record<string, string> = {};
  for (const [key, value] of Object.entries(data)) if (value !== null) kept[key] = value;
  return kept;
}

let seeded: Record<string, string> = {};

function seed(data: Record<string, string>, scoping = true): void {
  seeded = data;
  for (const [key, value] of Object.entries(data)) localStorage.setItem(key, value);
  if (scoping) installAccountStorage(NOW);
}

const bundleDoc = () => ({
  accountBundle: {
    accounts: [
      {
        account: budgets[0],
        data: {
          'kstv.txs': JSON.stringify(entries.slice(1)),
          'kstv.goals': JSON.stringify([goal]),
          'kstv.navHoverLabels': 'false',
          'kstv.notes': 'nie JSON: zażółć gęślą jaźń',
        },
      },
      { account: budgets[1], data: { 'kstv.txs': JSON.stringify([{ ...partner, desc: 'Przelew z: Moje konto, źródło' }]) } },
    ],
    activeAccountId: 'default',
  },
});

const oneBudgetDoc = () => ({
  txs: [{ id: 40, amount: 12, desc: 'Kino „Światowid”', date: '2026-05-03', type: 'expense', tags: ['Rozrywka ś'] }],
  taxTxs: [{ id: 41, gross: 100, rate: 12, desc: 'Zlecenie łódzkie', date: '2026-05-03' }],
  goals: [{ id: 8, name: 'Rower górski', targetAmount: 300, deadline: '2026-09-01' }],
  descCustomPresets: ['Paliwo na stację Orlen ż'],
  categories: [category],
  goalCustomColors: [{ name: 'Żółty', value: '#ffff00' }],
  tagCustomColors: [{ name: 'Różowy', value: '#ff00ff' }],
  recurringExpenses: [{ ...item, nextDueDate: '2026-07-01', lastAddedDate: '2026-06-01' }],
});

function ledgerHandle(): LedgerHandle {
  return { txs: entries, taxTxs: taxEntries, tags, setTxs: () => {}, setTaxTxs: () => {}, setTags: () => {}, setGoals: () => {}, setCategories: () => {} };
}

const quietDeps = () => ({ ...pageDataDeps(), alert: async () => {}, confirm: async () => true, emit: () => {} });

interface Case {
  name: string;
  prepare(): void;
  run(): unknown;
  /** The quota double refuses this write of the user's data (1-based). */
  refuse?: number;
  /** Writes that must stay byte for byte (beside texts that are not JSON and texts set aside). */
  verbatim?: (key: string, plainText: string) => boolean;
}

/** A put-back after a refusal writes what the key held. */
const putBack = (key: string, plainText: string) => seeded[key] === plainText;

const scoped = (extra?: Record<string, string | null>) => () => seed(seedData(extra));

const cases: Case[] = [
  {
    name: 'adding an entry',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      const added = { id: 99, amount: 8.5, desc: 'Bułki z piekarni „Żak”', date: TODAY, addedDate: TODAY, type: 'expense' as const, tags: ['Jedzenie'] };
      ledger.saveEntries([added, ...lists.entries]);
    },
  },
  {
    name: 'editing an entry',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      ledger.saveEntries(lists.entries.map((e) => (e.id === 2 ? { ...e, desc: 'Zakupy w sklepie źródlanym' } : e)));
    },
  },
  {
    name: 'deleting an entry linked to a goal',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      const goals = createGoalsList();
      goals.load();
      const result = deleteEntryCascade(3, {
        entries: lists.entries,
        taxEntries: lists.taxEntries,
        saveEntries: (list) => ledger.saveEntries(list),
        recomputeGoals: (left) => goals.save([{ ...goal, currentAmount: left.length }]),
      });
      ledger.saveChanged({ entries: result.entries, taxEntries: result.taxEntries }, { ...lists, entries: result.entries, taxEntries: result.taxEntries });
    },
  },
  {
    name: 'deleting an expense of an older category',
    prepare: scoped({ [`${A}default:kstv.txs`]: JSON.stringify([...entries, { id: 21, amount: 10, desc: 'Sadzonki róż', date: '2026-01-02', type: 'expense' }]) }),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      const result = deleteEntryCascade(21, { entries: lists.entries, taxEntries: lists.taxEntries, saveEntries: (list) => ledger.saveEntries(list) });
      ledger.saveEntries(result.entries);
    },
  },
  {
    name: 'a taxed income',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      const tax = { id: 60, gross: 2000, rate: 23, desc: 'Usługa dla spółki „Łąka”', date: TODAY, addedDate: TODAY, linkedTxId: 61 };
      const income = { id: 61, amount: 2000, netAmount: 1540, desc: tax.desc, date: TODAY, addedDate: TODAY, type: 'income' as const, linkedTaxId: 60 };
      const next = { ...lists, entries: [income, ...lists.entries], taxEntries: [tax, ...lists.taxEntries] };
      ledger.saveChanged({ entries: next.entries, taxEntries: next.taxEntries }, next);
    },
  },
  { name: 'a new transfer', prepare: scoped(), run: () => createTransfer({ sourceId: 'default', targetId: 'b2', amount: 150.5, date: TODAY }, { now: () => NOW, makeLinkId: () => 'M' }) },
  { name: 'editing a transfer', prepare: scoped(), run: () => updateTransfer('L', 1234.56, TODAY) },
  { name: 'a transfer whose second write is refused (put back)', prepare: scoped(), refuse: 2, verbatim: putBack, run: () => updateTransfer('L', 77, TODAY) },
  { name: 'creating a budget', prepare: scoped(), run: () => createAccount('Firma Łukasza', { now: () => NOW, makeId: () => 'b3' }) },
  { name: 'renaming a budget', prepare: scoped(), run: () => renameAccount('b2', 'Wspólne źródło') },
  {
    name: 'a new goal and a contribution',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const goals = createGoalsList();
      const stored = goals.load();
      goals.save([...stored, { ...goal, id: 8, name: 'Nowy samochód ż' }]);
      addGoalContribution({
        goalId: 8,
        amountText: '25',
        desc: '',
        date: TODAY,
        entries: ledger.load().entries,
        goals: goals.load(),
        now: NOW.getTime(),
        today: TODAY,
        saveEntriesWith: (list, alongside) => ledger.saveEntriesWith(list, alongside),
        saveGoals: (list) => goals.save(list),
      });
    },
  },
  {
    name: 'a recurring item saved and booked at start-up',
    prepare: scoped(),
    run: () => {
      const list = createStoredList<RecurringItem[]>({ key: RECURRING_ITEMS_KEY, parse: parsePageItems, fallback: () => [] });
      const items = list.load();
      list.save(itemsForStorage([...items, { ...item, id: 9, name: 'Czynsz za mieszkanie ż' }]));
      processDueRecurring({ today: TODAY, makeId: () => 99.5, replaceEntries: () => {} });
    },
  },
  {
    name: 'a quick description',
    prepare: scoped(),
    run: () => {
      const presets = createDescriptionPresetStore();
      presets.save([...presets.load(), { desc: 'Obiad w stołówce', lastAmount: 18, lastType: 'expense' }]);
    },
  },
  {
    name: 'saved colours of tags and goals',
    prepare: scoped(),
    run: () => {
      const tagColors = createSavedTagColorStore();
      tagColors.save([...tagColors.load(), { name: 'Mój żółty', value: '#eeee00' }]);
      const goalColors = createGoalColorsList();
      goalColors.save([...goalColors.load(), { name: 'Mój różowy', value: '#ee00ee' }]);
    },
  },
  {
    name: 'a tag rename through every record',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      const result = renameTag('Żywność', { name: 'Żywność i napoje', color: '#00ff00' }, {
        tags: lists.tags,
        entries: lists.entries,
        retagStoredRecords: (key, replacement, storage) => void retagStoredRecurringItems(key, replacement, storage),
      });
      if (result) ledger.saveChanged({ tags: result.tags, entries: result.entries }, { ...lists, tags: result.tags, entries: result.entries });
    },
  },
  {
    name: 'unreadable tags set aside by the next change',
    prepare: scoped({ [`${A}default:kstv.tags`]: 'nie JSON: źle zapisane [' }),
    run: () => {
      const ledger = createLedgerStore();
      const lists = ledger.load();
      ledger.saveTags([...lists.tags, { name: 'Łódki', color: '#0000ff' }]);
    },
  },
  { name: 'importing a file of all budgets', prepare: scoped(), run: () => importJson(quietDeps(), ledgerHandle(), async () => JSON.stringify(bundleDoc(), null, 2)) },
  { name: 'importing a one-budget file', prepare: scoped(), run: () => importJson(quietDeps(), ledgerHandle(), async () => JSON.stringify(oneBudgetDoc())) },
  { name: 'restoring a point of all budgets', prepare: scoped(), run: () => applyBackupPayload(quietDeps(), ledgerHandle(), bundleDoc()) },
  { name: 'restoring an older point of one budget', prepare: scoped(), run: () => applyBackupPayload(quietDeps(), ledgerHandle(), oneBudgetDoc()) },
  { name: 'clearing all data', prepare: scoped(), run: () => clearAllData(quietDeps(), ledgerHandle()) },
  {
    name: 'a restore point of every kind, and the settings',
    prepare: scoped(),
    run: async () => {
      for (const kind of ['onchange', 'daily', 'monthly', 'startup', 'manual', 'preclear', 'preimport']) {
        vi.setSystemTime(new Date(NOW.getTime() + 1000 * kind.length));
        expect(await restorePoints.createBackup('1.6.7', entries, taxEntries, kind), kind).not.toBe('');
      }
      restorePoints.saveBackupPrefs({ daily: true });
    },
  },
  {
    name: 'the start-up migration of older data',
    prepare: () =>
      seed(
        {
          'kstv.txs': JSON.stringify(entries),
          desc_custom_presets: JSON.stringify(['Śniadanie']),
          'kstv.theme': 'purple',
          [`${A}abc:kstv.backup.20240131120000.startup`]: JSON.stringify({ txs: entries, note: 'stara kopia ż' }),
        },
        false,
      ),
    // every moved value; only the new budget list is the app's own text
    verbatim: (key) => key !== 'kstv.accounts',
    run: () => installAccountStorage(NOW),
  },
];

function reset(): void {
  uninstallAccountStorage();
  resetWriteGuard();
  quota.lift();
  quota.clear();
  quota.takeWritten();
}

/** Runs the case from its seed; what it wrote, in order, and what storage holds afterwards. */
async function runCase(c: Case, plain: boolean): Promise<{ written: Array<[string, string]>; after: Array<[string, string]> }> {
  reset();
  writer.plain = plain;
  c.prepare();
  quota.takeWritten();
  if (c.refuse !== undefined) quota.refuseNth(c.refuse);
  await c.run();
  const written = quota.takeWritten();
  quota.lift();
  return { written, after: quota.dump() };
}

function isJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/** The value of a JSON text, with every text in it that is itself a JSON list or record read too. */
function deepValue(value: unknown): unknown {
  if (typeof value === 'string') {
    const t = value.trim();
    if ((t.startsWith('[') || t.startsWith('{')) && isJson(t)) return deepValue(JSON.parse(t));
    return value;
  }
  if (Array.isArray(value)) return value.map(deepValue);
  if (typeof value === 'object' && value !== null) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, deepValue(v)]));
  return value;
}

const beyondLatin1 = (text: string) => [...text].some((ch) => ch.charCodeAt(0) > 0xff);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});

afterEach(() => {
  reset();
  writer.plain = false;
  vi.useRealTimers();
});

describe('every JSON text is written in its compact stored form; the rest byte for byte', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', async (_name, c) => {
    const plain = await runCase(c, true);
    const compact = await runCase(c, false);
    expect(compact.written.map(([k]) => k)).toEqual(plain.written.map(([k]) => k));
    expect(compact.written.length).toBeGreaterThan(0);
    let compacted = 0;
    compact.written.forEach(([key, text], i) => {
      const [, plainText] = plain.written[i];
      if (!isJson(plainText) || key.endsWith('.unreadable') || c.verbatim?.(key, plainText)) {
        // moved, set aside, put back, or not JSON: exactly as before
        expect(text, key).toBe(plainText);
        return;
      }
      expect(deepValue(text), key).toEqual(deepValue(plainText));
      expect(beyondLatin1(text), `${key}: ${text.slice(0, 80)}`).toBe(false);
      if (text !== plainText) compacted += 1;
    });
    // Each case writes Polish text somewhere as JSON.
    if (c.refuse === undefined && c.name !== 'the start-up migration of older data') expect(compacted).toBeGreaterThan(0);
    // Storage ends with the same values either way.
    expect(compact.after.map(([k]) => k)).toEqual(plain.after.map(([k]) => k));
    compact.after.forEach(([key, text], i) => {
      const plainText = plain.after[i][1];
      if (isJson(plainText)) expect(deepValue(text), key).toEqual(deepValue(plainText));
      else expect(text, key).toBe(plainText);
    });
  });
});
