import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { TestStorage } from '../foundation/testStorage';
import { onWriteRefused, resetWriteGuard } from '../foundation/writeGuard';
import type { Goal } from './goal';
import { readFundingAmount } from './goalEntry';
import { createLedgerStore } from '../ledger/ledgerStore';
import { addToGoal, createGoalsList, deleteGoal, recomputeStoredGoals, type GoalsPageContext } from './goalsStore';

const TODAY = '2026-03-10';
const NOW = Date.UTC(2026, 2, 10, 11);

const goal = (id: number, fields: Partial<Goal> = {}): Goal => ({
  id,
  name: 'Wakacje',
  targetAmount: 1000,
  currentAmount: 0,
  deadline: '2026-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
  ...fields,
});

/** The goals page as seen by its operations: its list, and the events it sends and receives. */
function page(storage: TestStorage) {
  const goalsList = createGoalsList(storage);
  const state = { goals: goalsList.load(), events: [] as string[] };
  const ctx: GoalsPageContext = {
    storage,
    goalsList,
    get goals() {
      return state.goals;
    },
    setGoals: (goals) => {
      state.goals = goals;
    },
    emitGoalsSync: () => state.events.push('goals_sync'),
    emitBudgetSync: () => {
      state.events.push('budget_sync');
      // The page's own listener recomputes at once.
      const next = recomputeStoredGoals(goalsList, storage);
      if (next) state.goals = next;
    },
    now: NOW,
    today: TODAY,
  };
  return { ctx, state };
}

beforeEach(() => {
  vi.useFakeTimers();
  resetWriteGuard();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  resetWriteGuard();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the "Zasil cel" amount text', () => {
  it.each([
    ['12,5', 12.5],
    [' 7 ', 7],
    ['-80', -80],
    ['-0,5', -0.5],
    ['1,5,5', null],
    ['', null],
    ['0', null],
    ['abc', null],
    ['0x10', null],
    ['Infinity', null],
    ['2*3', null],
  ])('%j reads as %j', (text, expected) => {
    expect(readFundingAmount(text)).toBe(expected);
  });
});

describe('addToGoal', () => {
  it('books a withdrawal as an income with the suffix, and later contributions make up the difference', () => {
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1)]), 'kstv.txs': '[]' });
    const { ctx, state } = page(storage);
    expect(addToGoal(ctx, 1, '50').status).toBe('done');
    expect(addToGoal({ ...ctx, now: NOW + 1 }, 1, '-80').status).toBe('done');
    expect(state.goals[0].currentAmount).toBe(0);
    const withdrawal = (storage.json('kstv.txs') as Entry[])[0];
    expect(withdrawal).toEqual({
      id: NOW + 1,
      amount: 80,
      desc: 'Cel: Wakacje (wypłata)',
      date: TODAY,
      addedDate: TODAY,
      type: 'income',
      linkedGoalId: 1,
    });
    addToGoal({ ...ctx, now: NOW + 2 }, 1, '40');
    expect(state.goals[0].currentAmount).toBe(10);
    expect((storage.json('kstv.goals') as Goal[])[0].currentAmount).toBe(10);
    expect(state.events).toEqual(['goals_sync', 'budget_sync', 'goals_sync', 'budget_sync', 'goals_sync', 'budget_sync']);
  });

  it('writes the goal with the floored sum of its entries before announcing it', () => {
    // Stored 40 while the entries sum to 4 (amounts that were once moved step by step).
    const entries = [
      { id: 2, amount: 36, type: 'income', linkedGoalId: 1 },
      { id: 1, amount: 40, type: 'expense', linkedGoalId: 1 },
    ];
    const storage = new TestStorage({
      'kstv.goals': JSON.stringify([goal(1, { currentAmount: 40 })]),
      'kstv.txs': JSON.stringify(entries),
    });
    const { ctx } = page(storage);
    // What a holder re-reading on `goals_sync` finds, before any recomputation.
    const announced: number[] = [];
    ctx.emitGoalsSync = () => announced.push((storage.json('kstv.goals') as Goal[])[0].currentAmount);
    ctx.emitBudgetSync = () => {};
    addToGoal(ctx, 1, '10');
    expect(announced).toEqual([14]);
  });

  it.each([
    ['a start in the future dates the entry on the start day', '2026-04-01', '2026-04-01'],
    ['a start of today gives today', TODAY, TODAY],
    ['a past start has no effect', '2026-01-01', TODAY],
  ])('%s', (_, startDate, expectedDate) => {
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1, { startDate })]) });
    addToGoal(page(storage).ctx, 1, '10');
    expect((storage.json('kstv.txs') as Entry[])[0].date).toBe(expectedDate);
  });

  it('names the entry "Oszczędności" when the stored goal has no readable name', () => {
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([{ ...goal(1), name: null }]) });
    addToGoal(page(storage).ctx, 1, '10');
    expect((storage.json('kstv.txs') as Entry[])[0].desc).toBe('Cel: Oszczędności');
  });

  it('refuses amounts that are no number and stores nothing', () => {
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1)]) });
    for (const text of ['', '1,5,5', '0']) {
      expect(addToGoal(page(storage).ctx, 1, text)).toEqual({ status: 'badAmount', message: 'Podaj poprawną kwotę.' });
    }
    expect(storage.writes).toBe(0);
  });

  it('a refused entries write leaves the goal as it was, and the next funding writes again', () => {
    const notices: string[] = [];
    onWriteRefused((m) => notices.push(m));
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1, { currentAmount: 0 })]), 'kstv.txs': '[]' });
    const { ctx, state } = page(storage);
    storage.refused.add(1);
    expect(addToGoal(ctx, 1, '100')).toEqual({ status: 'notStored' });
    expect(state.goals[0].currentAmount).toBe(0);
    expect(state.events).toEqual([]);
    expect(storage.getItem('kstv.txs')).toBe('[]');
    expect(notices).toHaveLength(1);

    expect(addToGoal(ctx, 1, '100').status).toBe('done');
    expect(state.goals[0].currentAmount).toBe(100);
  });

  it('does not write over entries it cannot read', () => {
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1)]), 'kstv.txs': '{"broken"' });
    const { ctx, state } = page(storage);
    expect(addToGoal(ctx, 1, '100')).toEqual({ status: 'notStored' });
    expect(storage.getItem('kstv.txs')).toBe('{"broken"');
    expect(state.goals[0].currentAmount).toBe(0);
  });
});

describe('deleteGoal', () => {
  it('removes the goal and only the entries linked to it', () => {
    const entries = [
      { id: 1, amount: 10, type: 'expense', desc: 'Cel: Wakacje', date: TODAY, linkedGoalId: 1 },
      { id: 2, amount: 10, type: 'expense', desc: 'Cel: Wakacje', date: TODAY },
      { id: 3, amount: 10, type: 'expense', desc: 'Cel: Auto', date: TODAY, linkedGoalId: 2 },
    ];
    const storage = new TestStorage({
      'kstv.goals': JSON.stringify([goal(1), goal(2, { name: 'Auto' })]),
      'kstv.txs': JSON.stringify(entries),
    });
    const { ctx, state } = page(storage);
    expect(deleteGoal(ctx, 1)).toBe(true);
    expect(state.goals.map((g) => g.id)).toEqual([2]);
    expect((storage.json('kstv.goals') as Goal[]).map((g) => g.id)).toEqual([2]);
    expect((storage.json('kstv.txs') as Entry[]).map((e) => e.id)).toEqual([2, 3]);
    expect(state.events).toEqual(['goals_sync', 'budget_sync']);
  });

  it('keeps the entries when the goals cannot be stored', () => {
    const storage = new TestStorage({
      'kstv.goals': JSON.stringify([goal(1)]),
      'kstv.txs': JSON.stringify([{ id: 1, amount: 10, type: 'expense', linkedGoalId: 1 }]),
    });
    storage.refused.add(1);
    const { ctx, state } = page(storage);
    expect(deleteGoal(ctx, 1)).toBe(false);
    expect(state.goals).toHaveLength(1);
    expect(storage.json('kstv.txs')).toHaveLength(1);
    expect(state.events).toEqual([]);
  });

  it('with unreadable stored goals deletes from the page list and sets the unreadable text aside first', () => {
    const storage = new TestStorage({ 'kstv.goals': '{oops', 'kstv.txs': '[]' });
    const { ctx, state } = page(storage);
    state.goals = [goal(1), goal(2)];
    deleteGoal(ctx, 1);
    expect(storage.getItem('kstv.goals.unreadable')).toBe('{oops');
    expect((storage.json('kstv.goals') as Goal[]).map((g) => g.id)).toEqual([2]);
  });
});

describe('recomputing after the ledger has re-read the entries', () => {
  it('takes the entries the ledger parsed from the same text, with the same sums as a fresh parse', () => {
    const entries = [
      { id: 3, amount: 40, type: 'expense', linkedGoalId: 1 },
      { id: 2, amount: 80, type: 'income', linkedGoalId: 1 },
      { id: 1, amount: 50, type: 'expense', linkedGoalId: 1 },
      { id: 4, amount: 7, type: 'expense' },
    ];
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1), goal(2)]), 'kstv.txs': JSON.stringify(entries) });
    expect(createLedgerStore(storage).reloadEntries()).toHaveLength(4);
    const parse = vi.spyOn(JSON, 'parse');
    const next = recomputeStoredGoals(createGoalsList(storage), storage);
    expect(next?.map((g) => g.currentAmount)).toEqual([10, 0]);
    // the goals list only: the entries text is not parsed a second time
    expect(parse).toHaveBeenCalledTimes(1);
  });
});

describe('the page’s recompute from the stored entries', () => {
  const GOAL_IDS = [11, 12, 13, 14];
  const seeded = (entries: unknown[]) =>
    new TestStorage({ 'kstv.txs': JSON.stringify(entries), 'kstv.goals': JSON.stringify(GOAL_IDS.map((id) => goal(id))) });
  const amounts = (storage: TestStorage, goalsList = createGoalsList(storage)) =>
    recomputeStoredGoals(goalsList, storage)?.map((g) => g.currentAmount) ?? null;

  it.each<[string, (storage: TestStorage) => void, number[]]>([
    ['cleared', (s) => s.setItem('kstv.txs', '[]'), [0, 0, 0, 0]],
    ['missing', (s) => s.data.delete('kstv.txs'), [0, 0, 0, 0]],
    ['written differently by another window', (s) => s.setItem('kstv.txs', JSON.stringify(JSON.parse(s.getItem('kstv.txs') as string), null, 2)), [10, 4, 0, 0]],
    ['replaced by a restore point', (s) => s.setItem('kstv.txs', JSON.stringify([{ id: 5, amount: 9, type: 'expense', linkedGoalId: 12 }])), [0, 9, 0, 0]],
  ])('follows the entries when they are replaced whole: %s', (_name, replace, expected) => {
    const storage = seeded([
      { id: 1, amount: 10, type: 'expense', linkedGoalId: 11 },
      { id: 2, amount: 4, type: 'expense', linkedGoalId: 12 },
    ]);
    const goalsList = createGoalsList(storage);
    expect(amounts(storage, goalsList)).toEqual([10, 4, 0, 0]);
    replace(storage);
    expect(amounts(storage, goalsList)).toEqual(expected);
  });

  it('leaves the goals as they are while the entries cannot be read, and follows them once they can', () => {
    const storage = seeded([{ id: 1, amount: 10, type: 'expense', linkedGoalId: 11 }]);
    const goalsList = createGoalsList(storage);
    recomputeStoredGoals(goalsList, storage);
    storage.setItem('kstv.txs', '[{"id":2,');
    expect(recomputeStoredGoals(goalsList, storage)).toBeNull();
    storage.setItem('kstv.txs', JSON.stringify([{ id: 3, amount: 6, type: 'expense', linkedGoalId: 11 }]));
    expect(amounts(storage, goalsList)).toEqual([6, 0, 0, 0]);
  });
});
