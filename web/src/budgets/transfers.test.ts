import { describe, expect, it } from 'vitest';
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY } from '../foundation/storageKeys';
import { createTransfer, deleteTransfer, entriesKeyOf, prependToArrayText, updateTransfer } from './transfers';
import { account, budgetsStorage } from './testBudgetStorage';

// 2026-03-05 10:00 in Warsaw.
const NOW = new Date('2026-03-05T09:00:00.000Z');
const T = NOW.getTime();
const deps = (storage: ReturnType<typeof budgetsStorage>) => ({ storage, now: () => NOW, makeLinkId: () => 'link-1' });

const HOME = entriesKeyOf('default');
const SHARED = entriesKeyOf('w1');
const older = { id: 1, amount: 10, desc: 'Kawa', date: '2026-03-01', type: 'expense' };

function twoBudgets(extra: Record<string, string> = {}) {
  return budgetsStorage([account('default', 'Moje konto'), account('w1', 'Wspólne')], {
    [HOME]: JSON.stringify([older]),
    ...extra,
  });
}

describe('createTransfer', () => {
  it('writes an expense to the source and an income to the target, at the head, in field order', () => {
    const storage = twoBudgets();
    const result = createTransfer({ sourceId: 'default', targetId: 'w1', amount: 150.5, date: '2026-03-02' }, deps(storage));
    expect(storage.getItem(HOME)).toBe(
      JSON.stringify([
        { id: T, amount: 150.5, desc: 'Przelew do: Wspólne', date: '2026-03-02', addedDate: '2026-03-05', type: 'expense', linkedTransferId: 'link-1' },
        older,
      ]),
    );
    // the target had no entries key yet
    expect(storage.getItem(SHARED)).toBe(
      JSON.stringify([
        { id: T + 1, amount: 150.5, desc: 'Przelew z: Moje konto', date: '2026-03-02', addedDate: '2026-03-05', type: 'income', linkedTransferId: 'link-1' },
      ]),
    );
    expect(storage.writeLog).toEqual([HOME, SHARED]);
    // what was written comes back as lists, as a read would give them
    expect(result.ok && Object.fromEntries(result.written)).toEqual({ default: storage.json(HOME), w1: storage.json(SHARED) });
  });

  it.each([
    [null, '[{"id":1}]'],
    ['[]', '[{"id":1}]'],
    [' [ \n ] ', '[{"id":1}]'],
    ['[2]', '[{"id":1},2]'],
    [' [2, {"a":[3]}]\n', '[{"id":1},2, {"a":[3]}]'],
  ])('puts a new entry at the head of the stored text %j', (text, expected) => {
    expect(prependToArrayText(text, { id: 1 })).toBe(expected);
    expect(JSON.parse(expected)).toEqual([{ id: 1 }, ...(text === null ? [] : JSON.parse(text))]);
  });

  it.each([
    ['the same budget', { targetId: 'default' }],
    ['an unknown target', { targetId: 'gone' }],
    ['an unknown source', { sourceId: 'gone' }],
    ['amount 0', { amount: 0 }],
    ['a negative amount', { amount: -5 }],
    ['an amount that is not a number', { amount: Number.NaN }],
    ['an infinite amount', { amount: Number.POSITIVE_INFINITY }],
    ['an empty date', { date: '' }],
  ])('refuses %s without writing', (_case, change) => {
    const storage = twoBudgets();
    const transfer = { sourceId: 'default', targetId: 'w1', amount: 20, date: '2026-03-02', ...change };
    expect(createTransfer(transfer, deps(storage))).toEqual({ ok: false, reason: 'invalid' });
    expect(storage.writeLog).toEqual([]);
  });

  it.each(['{not json', '{"a":1}'])('fails before writing when the target list is %s', (text) => {
    const storage = twoBudgets({ [SHARED]: text });
    const transfer = { sourceId: 'default', targetId: 'w1', amount: 20, date: '2026-03-02' };
    expect(createTransfer(transfer, deps(storage))).toEqual({ ok: false, reason: 'unreadable' });
    expect(storage.writeLog).toEqual([]);
  });

  it.each([
    ['the source write (k = 1)', [1]],
    ['the target write (k = 2): the source is put back', [2]],
  ])('a refused %s leaves both budgets as they were', (_case, refused) => {
    const storage = twoBudgets({ [SHARED]: '[]' });
    const before = storage.snapshot();
    for (const k of refused) storage.refused.add(k);
    const transfer = { sourceId: 'default', targetId: 'w1', amount: 20, date: '2026-03-02' };
    expect(createTransfer(transfer, deps(storage))).toEqual({ ok: false, reason: 'refused' });
    expect(storage.snapshot()).toEqual(before);
  });

  it('removes the source key again when it did not exist before', () => {
    const storage = budgetsStorage([account('default', 'Moje konto'), account('w1', 'Wspólne')]);
    storage.refused.add(2);
    const transfer = { sourceId: 'default', targetId: 'w1', amount: 20, date: '2026-03-02' };
    expect(createTransfer(transfer, deps(storage)).ok).toBe(false);
    expect(storage.getItem(HOME)).toBeNull();
    expect(storage.getItem(SHARED)).toBeNull();
  });

  it('reports the failure when putting the source back is refused too', () => {
    const storage = twoBudgets({ [SHARED]: '[]' });
    storage.refused.add(2).add(3);
    const transfer = { sourceId: 'default', targetId: 'w1', amount: 20, date: '2026-03-02' };
    expect(createTransfer(transfer, deps(storage))).toEqual({ ok: false, reason: 'refused' });
    expect(storage.getItem(SHARED)).toBe('[]');
    expect(storage.writeLog).toEqual([HOME, SHARED, HOME]);
  });
});

// "Moje konto" (active), "Wakacje" and "Wspólne" holding one pair between the first and the last.
function withPair(extra: Record<string, string> = {}) {
  const storage = budgetsStorage([account('default', 'Moje konto'), account('v', 'Wakacje'), account('w1', 'Wspólne')], {
    [entriesKeyOf('v')]: JSON.stringify([{ id: 7, amount: 1, date: '2026-02-01', type: 'income' }]),
    ...extra,
  });
  createTransfer({ sourceId: 'default', targetId: 'w1', amount: 150.5, date: '2026-03-02' }, deps(storage));
  // ordinary entries on both sides, before and after the pair
  const home = [...(storage.json(HOME) as unknown[]), { id: 2, amount: 5, date: '2026-03-03', type: 'income' }];
  storage.setItem(HOME, JSON.stringify([{ id: 3, amount: 3, date: '2026-03-04', type: 'expense' }, ...home]));
  storage.setItem(SHARED, JSON.stringify([...(storage.json(SHARED) as unknown[]), older]));
  storage.restartCount();
  return storage;
}

describe('updateTransfer', () => {
  it('sets amount and date on both sides and leaves descriptions, ids and every other entry alone', () => {
    const storage = withPair();
    const beforeHome = storage.json(HOME) as Array<Record<string, unknown>>;
    const beforeShared = storage.json(SHARED) as Array<Record<string, unknown>>;
    // renaming a budget later does not touch the descriptions
    storage.setItem(ACCOUNTS_KEY, JSON.stringify([account('default', 'Nowa nazwa'), account('v', 'Wakacje'), account('w1', 'Wspólne 2')]));
    storage.restartCount();

    expect(updateTransfer('link-1', 99, '2026-04-01', deps(storage))).toMatchObject({ ok: true });

    const changed = (list: Array<Record<string, unknown>>) =>
      list.map((e) => (e.linkedTransferId === 'link-1' ? { ...e, amount: 99, date: '2026-04-01' } : e));
    expect(storage.json(HOME)).toEqual(changed(beforeHome));
    expect(storage.json(SHARED)).toEqual(changed(beforeShared));
    expect((storage.json(HOME) as Array<{ desc?: string }>)[1].desc).toBe('Przelew do: Wspólne');
    // written in list order; the budget without the pair is not written
    expect(storage.writeLog).toEqual([HOME, SHARED]);
  });

  it.each([
    ['an empty link', '', 99, '2026-04-01'],
    ['amount 0', 'link-1', 0, '2026-04-01'],
    ['an amount that is not a number', 'link-1', Number.NaN, '2026-04-01'],
    ['an empty date', 'link-1', 99, ''],
  ])('refuses %s', (_case, link, amount, date) => {
    const storage = withPair();
    expect(updateTransfer(link, amount, date, deps(storage))).toEqual({ ok: false, reason: 'invalid' });
    expect(storage.writeLog).toEqual([]);
  });
});

describe('deleteTransfer', () => {
  it('removes both sides and nothing else', () => {
    const storage = withPair();
    const without = (key: string) => (storage.json(key) as Array<{ linkedTransferId?: string }>).filter((e) => !e.linkedTransferId);
    const home = without(HOME);
    const shared = without(SHARED);
    expect(deleteTransfer('link-1', deps(storage))).toMatchObject({ ok: true });
    expect(storage.json(HOME)).toEqual(home);
    expect(storage.json(SHARED)).toEqual(shared);
  });

  it.each([
    ['a third entry with the link in the target', (s: ReturnType<typeof withPair>) => {
      const shared = storage(s, SHARED);
      s.data.set(SHARED, JSON.stringify([...shared, { ...shared[0], id: 99 }]));
    }, 'notPair'],
    ['the partner gone with its budget', (s: ReturnType<typeof withPair>) => {
      s.data.delete(SHARED);
    }, 'notPair'],
    ['both entries in one budget', (s: ReturnType<typeof withPair>) => {
      const shared = storage(s, SHARED);
      s.data.set(SHARED, JSON.stringify(shared.filter((e) => !e.linkedTransferId)));
      s.data.set(HOME, JSON.stringify([...storage(s, HOME), shared[0]]));
    }, 'notPair'],
    ['an unreadable list in an uninvolved budget', (s: ReturnType<typeof withPair>) => {
      s.data.set(entriesKeyOf('v'), 'oops');
    }, 'unreadable'],
  ])('writes nothing with %s', (_case, damage, reason) => {
    const s = withPair();
    damage(s);
    const before = s.snapshot();
    expect(deleteTransfer('link-1', deps(s))).toEqual({ ok: false, reason });
    expect(s.snapshot()).toEqual(before);
  });

  function storage(s: ReturnType<typeof withPair>, key: string): Array<{ linkedTransferId?: string }> {
    return s.json(key) as Array<{ linkedTransferId?: string }>;
  }

  it.each([
    ['the first write (k = 1)', [1]],
    ['the second write (k = 2): the first list is put back', [2]],
  ])('a refused %s leaves every budget as it was', (_case, refused) => {
    const s = withPair();
    const before = s.snapshot();
    for (const k of refused) s.refused.add(k);
    expect(deleteTransfer('link-1', deps(s))).toEqual({ ok: false, reason: 'refused' });
    expect(s.snapshot()).toEqual(before);
  });

  it('reports the failure when putting the first list back is refused too', () => {
    const s = withPair();
    const shared = s.getItem(SHARED);
    s.refused.add(2).add(3);
    expect(deleteTransfer('link-1', deps(s))).toEqual({ ok: false, reason: 'refused' });
    expect(s.getItem(SHARED)).toBe(shared);
    expect(s.writeLog).toEqual([HOME, SHARED, HOME]);
  });

  it('finds the pair whichever budget is active', () => {
    const s = withPair({ [ACTIVE_ACCOUNT_KEY]: 'w1' });
    expect(deleteTransfer('link-1', deps(s))).toMatchObject({ ok: true });
  });
});
