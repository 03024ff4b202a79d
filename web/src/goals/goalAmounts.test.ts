import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TestStorage } from '../foundation/testStorage';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import type { Goal } from './goal';
import { recomputeGoalAmounts } from './goalAmounts';
import { createGoalsList, recomputeStoredGoals } from './goalsStore';

const goal = (id: number, fields: Partial<Goal> = {}): Goal => ({
  id,
  name: `Cel ${id}`,
  targetAmount: 1000,
  currentAmount: 0,
  deadline: '2026-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
  ...fields,
});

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

describe('recomputeGoalAmounts', () => {
  const cases: { name: string; entries: unknown; expected: number[] }[] = [
    {
      name: 'the floor applies to the whole sum: 50 in, 80 out, 40 in gives 10',
      entries: [
        { id: 3, amount: 40, type: 'expense', linkedGoalId: 1 },
        { id: 2, amount: 80, type: 'income', linkedGoalId: 1 },
        { id: 1, amount: 50, type: 'expense', linkedGoalId: 1 },
      ],
      expected: [10, 0],
    },
    {
      name: 'a withdrawal beyond the saved amount shows 0',
      entries: [
        { id: 2, amount: 80, type: 'income', linkedGoalId: 1 },
        { id: 1, amount: 50, type: 'expense', linkedGoalId: 1 },
      ],
      expected: [0, 0],
    },
    {
      name: 'amounts stored as text count as their number; unreadable ones as 0',
      entries: [
        { id: 1, amount: '12.5', type: 'expense', linkedGoalId: 1 },
        { id: 2, amount: 'abc', type: 'expense', linkedGoalId: 1 },
        { id: 3, amount: null, type: 'expense', linkedGoalId: 2 },
        { id: 4, amount: '7', type: 'expense', linkedGoalId: 2 },
      ],
      expected: [12.5, 7],
    },
    {
      name: 'entries of a deleted goal and unlinked entries count nowhere',
      entries: [
        { id: 1, amount: 100, type: 'expense', linkedGoalId: 99 },
        { id: 2, amount: 100, type: 'expense', desc: 'Cel: Cel 1' },
        { id: 3, amount: 5, type: 'expense', linkedGoalId: 2 },
      ],
      expected: [0, 5],
    },
    {
      name: 'a link stored as text finds its goal; any type but expense subtracts',
      entries: [
        { id: 1, amount: 30, type: 'expense', linkedGoalId: '1' },
        { id: 2, amount: 10, type: 'weird', linkedGoalId: 1 },
      ],
      expected: [20, 0],
    },
    { name: 'entries that are not a list leave every goal at 0', entries: { a: 1 }, expected: [0, 0] },
  ];
  it.each(cases)('$name', ({ entries, expected }) => {
    const goals = [goal(1, { currentAmount: 500 }), goal(2, { currentAmount: 500 })];
    const result = recomputeGoalAmounts(goals, entries);
    expect(result.map((g) => g.currentAmount)).toEqual(expected);
    // Nothing else of a goal changes, and the list keeps its order.
    expect(result.map(({ currentAmount: _, ...rest }) => rest)).toEqual(goals.map(({ currentAmount: _, ...rest }) => rest));
  });

  it('keeps the goals whose amount is right as they are, and the list itself when all are', () => {
    const entries = [{ id: 1, amount: 7, type: 'expense', linkedGoalId: 2 }];
    const right = [goal(1), goal(2, { currentAmount: 7 })];
    expect(recomputeGoalAmounts(right, entries)).toBe(right);

    const drifted = [goal(1), goal(2, { currentAmount: 9 }), goal(3)];
    const result = recomputeGoalAmounts(drifted, entries);
    expect(result).not.toBe(drifted);
    expect(result[0]).toBe(drifted[0]);
    expect(result[1]).toEqual({ ...drifted[1], currentAmount: 7 });
    expect(result[2]).toBe(drifted[2]);
    expect(drifted[1].currentAmount).toBe(9);
  });
});

describe('recomputeStoredGoals', () => {
  it('stores every goal with its floored sum and a normalised deadline', () => {
    const storage = new TestStorage({
      'kstv.goals': JSON.stringify([goal(1, { deadline: '31.12.2026', currentAmount: 3 }), goal(2)]),
      'kstv.txs': JSON.stringify([{ id: 1, amount: 200, type: 'expense', linkedGoalId: 1 }]),
    });
    const result = recomputeStoredGoals(createGoalsList(storage), storage);
    expect(result?.map((g) => [g.currentAmount, g.deadline])).toEqual([
      [200, '2026-12-31'],
      [0, '2026-12-31'],
    ]);
    expect(storage.json('kstv.goals')).toEqual(result);
  });

  it('sets every goal to 0 when the entries are JSON but no list, and changes nothing when they are no JSON', () => {
    const goals = JSON.stringify([goal(1, { currentAmount: 40 })]);
    const notAList = new TestStorage({ 'kstv.goals': goals, 'kstv.txs': '{"x":1}' });
    expect(recomputeStoredGoals(createGoalsList(notAList), notAList)?.[0].currentAmount).toBe(0);
    expect((notAList.json('kstv.goals') as Goal[])[0].currentAmount).toBe(0);

    const broken = new TestStorage({ 'kstv.goals': goals, 'kstv.txs': '[{"id":' });
    expect(recomputeStoredGoals(createGoalsList(broken), broken)).toBeNull();
    expect(broken.getItem('kstv.goals')).toBe(goals);
  });

  it('never overwrites goals it cannot read', () => {
    for (const text of ['{"not":"a list"}', '[{"id":1,']) {
      const storage = new TestStorage({ 'kstv.goals': text, 'kstv.txs': '[]' });
      const list = createGoalsList(storage);
      expect(list.load()).toEqual([]);
      expect(recomputeStoredGoals(list, storage)).toBeNull();
      expect(storage.getItem('kstv.goals')).toBe(text);
      expect(storage.writes).toBe(0);
    }
  });

  it('a refused write is announced and retried by the next save', () => {
    const notices: string[] = [];
    onWriteRefused((message) => notices.push(message));
    const storage = new TestStorage({
      'kstv.goals': JSON.stringify([goal(1)]),
      'kstv.txs': JSON.stringify([{ id: 1, amount: 5, type: 'expense', linkedGoalId: 1 }]),
    });
    storage.refused.add(1);
    const list = createGoalsList(storage);
    const result = recomputeStoredGoals(list, storage);
    expect(result?.[0].currentAmount).toBe(5);
    expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(list.needsRetry()).toBe(true);
    expect((storage.json('kstv.goals') as Goal[])[0].currentAmount).toBe(0);
  });
});
