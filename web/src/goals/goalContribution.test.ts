import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { createLedgerStore } from '../ledger/ledgerStore';
import { TestStorage } from '../foundation/testStorage';
import { onWriteRefused, resetWriteGuard } from '../foundation/writeGuard';
import type { Goal } from './goal';
import { addGoalContribution, type ContributionInput } from './goalContribution';
import { createGoalsList } from './goalsStore';

const TODAY = '2026-03-10';
const NOW = Date.UTC(2026, 2, 10, 11);
const wakacje: Goal = {
  id: 7,
  name: 'Wakacje',
  targetAmount: 1000,
  currentAmount: 10,
  deadline: '2026-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
};
const older: Entry = { id: 1, amount: 5, desc: 'Chleb', date: '2026-03-01', type: 'expense', tags: ['Jedzenie'] };

function contribute(storage: TestStorage, fields: Partial<ContributionInput>) {
  const ledgerStore = createLedgerStore(storage);
  const goalsList = createGoalsList(storage);
  return addGoalContribution({
    goalId: 7,
    amountText: '10',
    desc: '',
    date: TODAY,
    entries: [older],
    goals: [wakacje],
    now: NOW,
    today: TODAY,
    saveEntriesWith: (list, alongside) => ledgerStore.saveEntriesWith(list, alongside),
    saveGoals: (list) => goalsList.save(list),
    ...fields,
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  resetWriteGuard();
});
afterEach(() => {
  resetWriteGuard();
  vi.useRealTimers();
});

describe('addGoalContribution', () => {
  it('books an expression as a contribution described by the goal, stores both lists and reports it', () => {
    const storage = new TestStorage();
    const result = contribute(storage, { amountText: '2*(3+4)' });
    expect(result.status).toBe('done');
    if (result.status !== 'done') return;
    expect(result.message).toBe('Dodano 14.00 zł do celu.');
    expect(result.entries).toEqual([
      { id: NOW, amount: 14, desc: 'Cel: Wakacje', date: TODAY, addedDate: TODAY, type: 'expense', linkedGoalId: 7 },
      older,
    ]);
    // The saved 10 has no entry behind it: the goal now holds what its entries sum to.
    expect(result.goals[0].currentAmount).toBe(14);
    expect(storage.json('kstv.txs')).toEqual(result.entries);
    expect(storage.json('kstv.goals')).toEqual(result.goals);
  });

  it('books a negative amount as a withdrawal that lowers the goal, never below 0', () => {
    const result = contribute(new TestStorage(), { amountText: '-20' });
    expect(result.status).toBe('done');
    if (result.status !== 'done') return;
    expect(result.message).toBe('Dodano -20.00 zł do celu.');
    expect(result.entries[0]).toMatchObject({ amount: 20, type: 'income', desc: 'Cel: Wakacje (wypłata)' });
    expect(result.goals[0].currentAmount).toBe(0);
  });

  it.each([
    { steps: ['2*(3+4)', '-20', '50', '-80', '40'], amounts: [14, 0, 44, 0, 4] },
    // Paid out before paying in: 50 saved of 100, not reached.
    { steps: ['-50', '100'], amounts: [0, 50] },
  ])('after each of $steps the goal holds the floored sum of its entries', ({ steps, amounts }) => {
    const storage = new TestStorage();
    let entries: Entry[] = [];
    let goals: Goal[] = [{ ...wakacje, currentAmount: 0, targetAmount: 100 }];
    const seen: number[] = [];
    steps.forEach((amountText, i) => {
      const result = contribute(storage, { amountText, entries, goals, now: NOW + i });
      if (result.status !== 'done') throw new Error(result.status);
      ({ entries, goals } = result);
      seen.push(goals[0].currentAmount);
    });
    expect(seen).toEqual(amounts);
    expect((storage.json('kstv.goals') as Goal[])[0].currentAmount).toBe(amounts[amounts.length - 1]);
  });

  it.each([
    ['a typed description stays as typed', 'Premia', '15', 'Premia'],
    ['a typed withdrawal gets the suffix', 'Naprawa', '-5', 'Naprawa (wypłata)'],
    ['blank text counts as no description', '   ', '5', 'Cel: Wakacje'],
  ])('%s', (_, desc, amountText, expected) => {
    const result = contribute(new TestStorage(), { desc, amountText });
    expect(result.status === 'done' && result.entries[0].desc).toBe(expected);
  });

  it('describes a contribution to a goal that is gone as "Cel oszczędnościowy" and dates it from a future start', () => {
    const gone = contribute(new TestStorage(), { goalId: 99 });
    expect(gone.status === 'done' && gone.entries[0].desc).toBe('Cel oszczędnościowy');
    const later = contribute(new TestStorage(), { goals: [{ ...wakacje, startDate: '2026-05-01' }], date: '2026-03-01' });
    expect(later.status === 'done' && later.entries[0].date).toBe('2026-05-01');
  });

  it.each([
    ['', 'Podaj poprawną kwotę.'],
    ['5/0', 'Nie można dzielić przez zero.'],
    ['2+', 'Podaj poprawne działanie.'],
    ['3-3', 'Kwota nie może wynosić 0.'],
  ])('refuses %j with %j and stores nothing', (amountText, message) => {
    const storage = new TestStorage();
    expect(contribute(storage, { amountText })).toEqual({ status: 'refused', message });
    expect(storage.writes).toBe(0);
  });

  it('a refused entries write changes nothing and shows the storage notice', () => {
    const notices: string[] = [];
    onWriteRefused((m) => notices.push(m));
    const storage = new TestStorage({ 'kstv.txs': JSON.stringify([older]) });
    storage.refused.add(1);
    expect(contribute(storage, {})).toEqual({ status: 'notStored' });
    expect(storage.json('kstv.txs')).toEqual([older]);
    expect(storage.getItem('kstv.goals')).toBeNull();
    expect(notices).toHaveLength(1);
  });

  it('a refused goals write puts the entries back as they were', () => {
    const storage = new TestStorage({ 'kstv.txs': JSON.stringify([older]), 'kstv.goals': JSON.stringify([wakacje]) });
    storage.refused.add(2);
    // 25 moves the goal away from the 10 it holds, so its list must be written
    expect(contribute(storage, { amountText: '25' })).toEqual({ status: 'notStored' });
    expect(storage.json('kstv.txs')).toEqual([older]);
    expect(storage.json('kstv.goals')).toEqual([wakacje]);
  });
});
