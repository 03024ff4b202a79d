// Whatever an import accepts can be exported, kept as a restore point and imported again: a value
// is accepted only as deep as the documents built from it can carry it.
import { describe, expect, it } from 'vitest';
import { isGlobalKey } from '../foundation/storageKeys';
import type { Tag } from '../foundation/records';
import { exportJson, importJson, type DataDeps, type LedgerHandle } from './dataOperations';
import { MemoryStore } from './rawStore';
import { RestorePointEngine } from './restorePointEngine';

const A = '__kestavo_account__:';
const account = { id: 'default', name: 'Moje konto', createdAt: 'c' };
const TOO_DEEP = 'Import nie powiódł się: plik jest zbyt głęboko zagnieżdżony.';

function setup() {
  const store = new MemoryStore({ 'kstv.accounts': JSON.stringify([account]), 'kstv.activeAccount': 'default' });
  const activeAccountId = () => store.get('kstv.activeAccount') || 'default';
  const now = () => new Date('2026-02-20T10:00:00Z');
  const engine = new RestorePointEngine({
    store,
    now,
    accounts: () => JSON.parse(store.get('kstv.accounts')!),
    activeAccountId,
    yieldToPage: () => Promise.resolve(),
  });
  const alerts: string[] = [];
  const deps: DataDeps = {
    engine,
    store,
    isGlobalKey,
    accounts: () => JSON.parse(store.get('kstv.accounts')!),
    activeAccountId,
    alert: async (text) => {
      alerts.push(text);
    },
    confirm: async () => true,
    emit: () => {},
    now,
    todayIso: () => '2026-02-20',
    recurring: { catchUp: (items) => ({ items, booked: [] }), rollForward: (items) => items },
    version: '1.6.7',
  };
  const ledger: LedgerHandle = {
    txs: [],
    taxTxs: [],
    tags: [] as Tag[],
    setTxs: () => {},
    setTaxTxs: () => {},
    setTags: () => {},
  };
  return { store, engine, deps, ledger, alerts };
}

type Setup = ReturnType<typeof setup>;

/** The lists the application holds once it is mounted again on the stored data. */
function mountedLedger(t: Setup): LedgerHandle {
  const read = (key: string) => JSON.parse(t.store.get(`${A}default:${key}`) ?? '[]');
  return { ...t.ledger, txs: read('kstv.txs'), taxTxs: read('kstv.tax.txs') };
}

/** Exports the stored data; the saved file's text, or null when the export was refused. */
async function exportText(t: Setup): Promise<string | null> {
  let saved: string | null = null;
  await exportJson(t.deps, mountedLedger(t), async (_name, file) => {
    saved = JSON.stringify(file, null, 2);
    return 'Plik JSON zapisano w folderze Pobrane.';
  });
  return saved;
}

const nest = (n: number) => '['.repeat(n) + ']'.repeat(n);
/** A list `levels` deep: the list itself and the values inside it. */
const listNested = (levels: number) => `[{"id":1,"name":"Dom","deadline":"2026-12-01","x":${nest(levels - 2)}}]`;

const bundleFile = (key: string, text: string) =>
  JSON.stringify({ accountBundle: { accounts: [{ account, data: { 'kstv.txs': '[]', [key]: text } }], activeAccountId: 'default' } });

describe('an imported value at the nesting limit', () => {
  it.each([
    ['kstv.goals', 63, true],
    ['kstv.goals', 64, false],
    ['kstv.goals', 65, false],
    ['desc_custom_presets', 63, true],
    ['desc_custom_presets', 64, false],
    ['kstv.recurring_expenses', 64, false],
    ['kstv.txs', 64, false],
    // a text the documents carry only as a text may use the whole depth
    ['kstv.pdfCharts', 64, true],
    ['kstv.pdfCharts', 65, false],
  ])('a budget value %s %i levels deep (accepted: %s): what is accepted is exported, kept and imported again', async (key, levels, accepted) => {
    const t = setup();
    const text = listNested(levels);
    await importJson(t.deps, t.ledger, async () => bundleFile(key, text));
    if (!accepted) {
      expect(t.alerts).toEqual([TOO_DEEP]);
      expect(t.store.get(`${A}default:${key}`)).toBeNull();
      return;
    }
    expect(t.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
    expect(t.store.get(`${A}default:${key}`)).toBe(text);

    const exported = await exportText(t);
    expect(exported, 'export refused').not.toBeNull();
    const lists = mountedLedger(t);
    expect(await t.engine.createBackup('1.6.7', lists.txs, lists.taxTxs, 'manual')).not.toBe('');

    const again = setup();
    await importJson(again.deps, again.ledger, async () => exported!);
    expect(again.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
    expect(again.store.get(`${A}default:${key}`)).toBe(text);
  });

  it.each([
    ['goals', 63, true],
    ['goals', 64, false],
    ['goals', 65, false],
    ['categories', 63, true],
    ['categories', 64, false],
    ['txs', 63, true],
    ['txs', 64, false],
  ])("a one-budget file's list %s %i levels deep (accepted: %s): what is accepted is exported, kept and imported again", async (field, levels, accepted) => {
    const t = setup();
    const doc = `{"txs":[],"taxTxs":[],"${field}":${listNested(levels)}}`.replace('"txs":[],', field === 'txs' ? '' : '"txs":[],');
    await importJson(t.deps, t.ledger, async () => doc);
    if (!accepted) {
      expect(t.alerts).toEqual([TOO_DEEP]);
      return;
    }
    expect(t.alerts).toEqual([expect.stringMatching(/^Dane zaimportowane\./)]);
    const exported = await exportText(t);
    expect(exported, 'export refused').not.toBeNull();
    const lists = mountedLedger(t);
    expect(await t.engine.createBackup('1.6.7', lists.txs, lists.taxTxs, 'manual')).not.toBe('');
    const again = setup();
    await importJson(again.deps, again.ledger, async () => exported!);
    expect(again.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
  });
});
