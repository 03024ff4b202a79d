// The saved amounts read from the goals' own entries only must equal those of a walk over every
// entry, whatever changed the entries and however.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { TestStorage } from '../foundation/testStorage';
import { resetWriteGuard } from '../foundation/writeGuard';
import { createLedgerStore } from '../ledger/ledgerStore';
import { goalIdKey, type Goal } from './goal';
import { goalSums, recomputeGoalAmounts, withGoalAmountFromEntries } from './goalAmounts';
import { addGoalContribution } from './goalContribution';
import { addToGoal, createGoalsList, deleteGoal, recomputeStoredGoals, type GoalsPageContext } from './goalsStore';

const GOAL_IDS = [11, 12, 13, 14];

/** Every goal's saved amount by one walk over every entry, in list order. */
function amountsByFullWalk(goalIds: readonly number[], entries: unknown): number[] {
  const sums = new Map<string, number>();
  for (const e of Array.isArray(entries) ? entries : []) {
    if (typeof e !== 'object' || e === null || Array.isArray(e)) continue;
    const rec = e as Record<string, unknown>;
    const key = goalIdKey(rec.linkedGoalId);
    if (key === null) continue;
    const n = typeof rec.amount === 'number' ? rec.amount : typeof rec.amount === 'string' && rec.amount.trim() !== '' ? Number(rec.amount) : NaN;
    const amount = Number.isFinite(n) ? n : 0;
    sums.set(key, (sums.get(key) ?? 0) + (rec.type === 'expense' ? amount : -amount));
  }
  return goalIds.map((id) => Math.max(0, sums.get(String(id)) ?? 0));
}

const goal = (id: number): Goal => ({
  id,
  name: `Cel ${id}`,
  targetAmount: 1000,
  currentAmount: 0,
  deadline: '2027-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
});

function randomizer(seed: number) {
  return (n: number) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
}

beforeEach(() => {
  resetWriteGuard();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  resetWriteGuard();
  vi.restoreAllMocks();
});

describe('goal amounts from the goals’ own entries', () => {
  it('equal a walk over every entry after each change of a random sequence', () => {
    const random = randomizer(5);
    let id = 1;
    // Amounts with cents that do not add up exactly in binary: the order of the sum shows.
    const entry = (linked: boolean): Entry => ({
      id: id++,
      amount: (1 + random(40000)) / 100 + (random(5) === 0 ? 0.1 : 0),
      desc: `Wpis ${id}`,
      date: '2026-03-01',
      addedDate: '2026-03-01',
      type: random(4) === 0 ? 'income' : 'expense',
      ...(linked ? { linkedGoalId: GOAL_IDS[random(GOAL_IDS.length)] } : {}),
    });
    const initial = Array.from({ length: 400 }, () => entry(random(3) === 0));
    const storage = new TestStorage({
      'kstv.txs': JSON.stringify(initial),
      'kstv.goals': JSON.stringify(GOAL_IDS.map(goal)),
    });
    const ledger = createLedgerStore(storage);
    let entries = ledger.load().entries;
    const goalsList = createGoalsList(storage);
    let goals = goalsList.load();
    const context = (): GoalsPageContext => ({
      storage,
      goalsList,
      goals,
      setGoals: (next) => (goals = next),
      emitGoalsSync: () => {},
      // What the ledger does on the event; the page's own recompute is checked below.
      emitBudgetSync: () => {
        entries = ledger.reloadEntries() ?? entries;
      },
      now: 1_700_000_000_000 + id++,
      today: '2026-03-02',
    });
    const ledgerChange = (next: Entry[]) => {
      expect(ledger.saveEntries(next)).toBe(true);
      entries = next;
    };
    const pick = () => entries[random(entries.length)];
    const steps: [string, () => void][] = [
      ['add a goal entry', () => ledgerChange([entry(true), ...entries])],
      ['add another entry', () => ledgerChange([entry(false), ...entries])],
      ['edit an amount', () => {
        const chosen = pick();
        ledgerChange(entries.map((e) => (e === chosen ? { ...e, amount: e.amount + 0.07 } : e)));
      }],
      ['delete', () => {
        const chosen = pick();
        ledgerChange(entries.filter((e) => e !== chosen));
      }],
      ['unlink', () => {
        const chosen = pick();
        ledgerChange(entries.map((e) => (e === chosen ? { ...e, linkedGoalId: undefined } : e)));
      }],
      ['transfer', () => ledgerChange([{ ...entry(false), linkedTransferId: 't' }, { ...entry(false), linkedTransferId: 't' }, ...entries])],
      ['fund a goal', () => {
        expect(addToGoal(context(), GOAL_IDS[random(GOAL_IDS.length)], random(2) ? '12,35' : '-7,1').status).toBe('done');
      }],
      ['another window replaces the entries', () => {
        storage.setItem('kstv.txs', JSON.stringify(JSON.parse(storage.getItem('kstv.txs') as string)));
        entries = ledger.reloadEntries() ?? entries;
      }],
      ['an import brings other entries', () => {
        storage.setItem('kstv.txs', JSON.stringify(Array.from({ length: 50 + random(100) }, () => entry(random(2) === 0))));
        entries = ledger.reloadEntries() ?? entries;
      }],
    ];
    for (let step = 0; step < 300; step++) {
      const [name, run] = steps[random(steps.length)];
      run();
      const stored = JSON.parse(storage.getItem('kstv.txs') as string);
      // The page's recompute on budget_sync, from the stored entries.
      const recomputed = recomputeStoredGoals(goalsList, storage);
      expect(recomputed?.map((g) => g.currentAmount), name).toEqual(amountsByFullWalk(GOAL_IDS, stored));
      goals = recomputed ?? goals;
      // The contribution's recompute of one goal, from the ledger's list.
      const goalId = GOAL_IDS[random(GOAL_IDS.length)];
      const one = withGoalAmountFromEntries(goals, goalId, entries).find((g) => g.id === goalId);
      expect(one?.currentAmount, name).toBe(amountsByFullWalk([goalId], entries)[0]);
    }
  });

  it.each<[string, (storage: TestStorage) => void]>([
    ['cleared', (s) => s.setItem('kstv.txs', '[]')],
    ['missing', (s) => s.data.delete('kstv.txs')],
    ['written differently by another window', (s) => s.setItem('kstv.txs', JSON.stringify(JSON.parse(s.getItem('kstv.txs') as string), null, 2))],
    ['replaced by a restore point', (s) => s.setItem('kstv.txs', JSON.stringify([{ id: 5, amount: 9, type: 'expense', linkedGoalId: 12 }]))],
  ])('follow the stored entries when they are replaced whole: %s', (_name, replace) => {
    const storage = new TestStorage({
      'kstv.txs': JSON.stringify([
        { id: 1, amount: 10, type: 'expense', linkedGoalId: 11 },
        { id: 2, amount: 4, type: 'expense', linkedGoalId: 12 },
      ]),
      'kstv.goals': JSON.stringify(GOAL_IDS.map(goal)),
    });
    const goalsList = createGoalsList(storage);
    expect(recomputeStoredGoals(goalsList, storage)?.map((g) => g.currentAmount)).toEqual([10, 4, 0, 0]);
    replace(storage);
    const text = storage.getItem('kstv.txs');
    expect(recomputeStoredGoals(goalsList, storage)?.map((g) => g.currentAmount)).toEqual(
      amountsByFullWalk(GOAL_IDS, text === null ? [] : JSON.parse(text)),
    );
  });

  it('leave the goals as they are while the entries cannot be read, and follow them once they can', () => {
    const storage = new TestStorage({
      'kstv.txs': JSON.stringify([{ id: 1, amount: 10, type: 'expense', linkedGoalId: 11 }]),
      'kstv.goals': JSON.stringify(GOAL_IDS.map(goal)),
    });
    const goalsList = createGoalsList(storage);
    recomputeStoredGoals(goalsList, storage);
    storage.setItem('kstv.txs', '[{"id":2,');
    expect(recomputeStoredGoals(goalsList, storage)).toBeNull();
    storage.setItem('kstv.txs', JSON.stringify([{ id: 3, amount: 6, type: 'expense', linkedGoalId: 11 }]));
    expect(recomputeStoredGoals(goalsList, storage)?.map((g) => g.currentAmount)).toEqual([6, 0, 0, 0]);
  });

  it('a goal deleted with its entries leaves the others as a full walk gives them', () => {
    const storage = new TestStorage({
      'kstv.txs': JSON.stringify([
        { id: 1, amount: 10, type: 'expense', linkedGoalId: 11 },
        { id: 2, amount: 4, type: 'expense', linkedGoalId: 12 },
        { id: 3, amount: 1, type: 'income', linkedGoalId: 11 },
      ]),
      'kstv.goals': JSON.stringify(GOAL_IDS.map(goal)),
    });
    const goalsList = createGoalsList(storage);
    let goals = recomputeStoredGoals(goalsList, storage) ?? [];
    const ctx: GoalsPageContext = {
      storage,
      goalsList,
      goals,
      setGoals: (next) => (goals = next),
      emitGoalsSync: () => {},
      emitBudgetSync: () => {},
      now: 1,
      today: '2026-03-02',
    };
    expect(deleteGoal(ctx, 11)).toBe(true);
    expect(recomputeStoredGoals(goalsList, storage)?.map((g) => g.currentAmount)).toEqual([4, 0, 0]);
    expect(goalSums(storage.json('kstv.txs') as unknown[])).toEqual(new Map([['12', 4]]));
  });
});

describe('a change of one entry', () => {
  // 2,000 entries, one in ten paying into one of four goals.
  function seeded() {
    const entries: Entry[] = Array.from({ length: 2000 }, (_, i) => ({
      id: i + 1,
      amount: 10 + (i % 7),
      desc: `Wpis ${i}`,
      date: '2026-03-01',
      addedDate: '2026-03-01',
      type: 'expense',
      ...(i % 10 === 0 ? { linkedGoalId: GOAL_IDS[(i / 10) % 4] } : {}),
    }));
    const storage = new TestStorage({ 'kstv.txs': JSON.stringify(entries), 'kstv.goals': JSON.stringify(GOAL_IDS.map(goal)) });
    const goalsList = createGoalsList(storage);
    recomputeStoredGoals(goalsList, storage);
    return { storage, goalsList, ledger: createLedgerStore(storage) };
  }
  const totals = () => (performance.getEntriesByName('kestavo-goal-entries-read').at(-1) as PerformanceMark).detail;
  // What the recomputes have read since the last call.
  let before = { read: 0, whole: 0, summed: 0 };
  const read = () => {
    const now = totals();
    const since = { read: now.read - before.read, whole: now.whole - before.whole, summed: now.summed - before.summed };
    before = now;
    return since;
  };

  it('has the next recompute read only the goals’ own entries and the changed one', () => {
    const { storage, goalsList, ledger } = seeded();
    const entries = ledger.load().entries;
    expect(recomputeStoredGoals(goalsList, storage)).not.toBeNull();
    read();
    const added: Entry = { id: 9999, amount: 3, desc: 'x', date: '2026-03-02', addedDate: '2026-03-02', type: 'expense', linkedGoalId: 12 };
    ledger.saveEntries([added, ...entries]);
    const goals = recomputeStoredGoals(goalsList, storage);
    expect(goals?.find((g) => g.id === 12)?.currentAmount).toBe(amountsByFullWalk([12], storage.json('kstv.txs'))[0]);
    // The goal's group of 50 and the new entry to place it; only that goal's entries summed.
    expect(read()).toEqual({ read: 51, whole: 0, summed: 51 });
  });

  it('"Zasil cel" reads only the goal’s entries, and the page’s recompute of every goal after it nothing more', () => {
    const { storage, goalsList } = seeded();
    let goals = goalsList.load();
    read();
    const ctx: GoalsPageContext = {
      storage,
      goalsList,
      goals,
      setGoals: (next) => (goals = next),
      emitGoalsSync: () => {},
      emitBudgetSync: () => {
        expect(read()).toEqual({ read: 51, whole: 0, summed: 51 });
        goals = recomputeStoredGoals(goalsList, storage) ?? goals;
      },
      now: 5,
      today: '2026-03-02',
    };
    expect(addToGoal(ctx, 13, '10').status).toBe('done');
    expect(read()).toEqual({ read: 0, whole: 0, summed: 0 });
    expect(goals.map((g) => g.currentAmount)).toEqual(amountsByFullWalk(GOAL_IDS, storage.json('kstv.txs')));
  });

  it('"Dodaj do celu" on the ledger’s list reads only the goal’s entries after the page has read the stored list', () => {
    const { storage, goalsList, ledger } = seeded();
    const entries = ledger.load().entries;
    const goals = recomputeStoredGoals(goalsList, storage) ?? [];
    read();
    const result = addGoalContribution({
      goalId: 14,
      amountText: '20,5',
      desc: '',
      date: '2026-03-02',
      entries,
      goals,
      now: 42,
      today: '2026-03-02',
      saveEntriesWith: (list, alongside) => ledger.saveEntriesWith(list, alongside),
      saveGoals: (list) => goalsList.save(list),
    });
    expect(result.status).toBe('done');
    expect(read()).toEqual({ read: 51, whole: 0, summed: 51 });
    if (result.status === 'done') {
      expect(result.goals.find((g) => g.id === 14)?.currentAmount).toBe(amountsByFullWalk([14], storage.json('kstv.txs'))[0]);
    }
  });

  it('a write the ledger cannot vouch for is parsed and grouped whole', () => {
    const { storage, goalsList, ledger } = seeded();
    const entries = ledger.load().entries;
    read();
    // NaN is stored as null: the list in memory is not what the text reads as.
    ledger.saveEntries([{ ...entries[0], id: 777, amount: NaN }, ...entries]);
    const goals = recomputeStoredGoals(goalsList, storage);
    expect(read()).toEqual({ read: 2001, whole: 1, summed: 201 });
    expect(goals?.map((g) => g.currentAmount)).toEqual(amountsByFullWalk(GOAL_IDS, storage.json('kstv.txs')));
  });
});

it('recomputeGoalAmounts over a list it has not seen reads it whole once', () => {
  const totals = () => (performance.getEntriesByName('kestavo-goal-entries-read').at(-1) as PerformanceMark | undefined)?.detail ?? { read: 0, whole: 0, summed: 0 };
  const list = [{ id: 1, amount: 5, type: 'expense', linkedGoalId: 11 }];
  const before = totals();
  recomputeGoalAmounts([goal(11)], list);
  recomputeGoalAmounts([goal(11)], list);
  const after = totals();
  expect([after.read - before.read, after.whole - before.whole, after.summed - before.summed]).toEqual([1, 1, 1]);
});
