// The goals as the application wires them: the entry form's "Dodaj do celu" with its picker, the
// goal entries in the history and the goals page, each keeping the others in step.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import type { Goal } from '../goals/goal';
import { AppShell } from './AppShell';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

vi.mock('../foundation/DialogHost', () => ({ DialogHost: () => null }));

let alerts: string[];

const goal = (id: number, fields: Partial<Goal> = {}): Goal => ({
  id,
  name: 'Wakacje',
  targetAmount: 1000,
  currentAmount: 0,
  deadline: '2025-12-31',
  createdAt: '2025-01-01',
  color: '#10B981',
  ...fields,
});

function mount(data: Record<string, unknown> = {}) {
  for (const [key, value] of Object.entries(data)) {
    window.localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
  }
  return render(
    <AppShell
      activeAccountId="default"
      onSwitchAccount={() => {}}
      disableEntryAnimation={false}
      sidebarExpanded={false}
      setSidebarExpanded={() => {}}
    />,
  );
}

function stored<T>(key: string): T {
  return JSON.parse(window.localStorage.getItem(key) ?? 'null') as T;
}

const click = (name: string | RegExp, scope: HTMLElement = document.body) =>
  fireEvent.click(within(scope).getByRole('button', { name }));
const amountField = () => screen.getByRole('textbox', { name: 'Kwota transakcji' });
const picker = () => document.querySelector<HTMLElement>('.goal-picker-card');
const rowTexts = () => Array.from(document.querySelectorAll('.history-row')).map((r) => r.textContent ?? '');

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 2, 15, 12, 0, 0));
  window.localStorage.clear();
  resetWriteGuard();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  alerts = [];
  window.appAlert = vi.fn(async (text?: unknown) => {
    alerts.push(String(text));
  });
  window.appConfirmDelete = vi.fn(async () => true);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.appAlert;
  delete window.appConfirmDelete;
});

describe('"Dodaj do celu"', () => {
  it('pays the typed amount into the goal picked; its history row has a delete button only', () => {
    mount({ 'kstv.goals': [goal(7)] });
    fireEvent.change(amountField(), { target: { value: '2*(3+4)' } });
    click('Dodaj do celu');
    click(/^Wakacje/, picker()!);
    expect(alerts).toEqual(['Dodano 14.00 zł do celu.']);
    expect(picker()).toBeNull();
    expect((amountField() as HTMLInputElement).value).toBe('');
    expect(stored<Goal[]>('kstv.goals')[0].currentAmount).toBe(14);
    expect(stored<Entry[]>('kstv.txs')[0]).toMatchObject({ amount: 14, type: 'expense', desc: 'Cel: Wakacje', date: '2025-03-15', linkedGoalId: 7 });
    expect(rowTexts()[0]).toContain('Cel: Wakacje');
    const row = document.querySelector<HTMLElement>('.history-row')!;
    expect(within(row).getAllByRole('button').map((b) => b.getAttribute('aria-label'))).toEqual(['Usuń wpis Cel: Wakacje']);

    // The picker shows the new amount next time.
    click('Dodaj do celu');
    expect(picker()!.textContent).toContain('14.00 zł / 1000.00 zł');
    fireEvent.change(amountField(), { target: { value: '' } });
    click(/^Wakacje/, picker()!);
    expect(alerts.at(-1)).toBe('Podaj poprawną kwotę.');
    expect(picker()).not.toBeNull();
    click('Anuluj', picker()!);
    expect(picker()).toBeNull();
  });

  it('the picker follows goals another part stored and announced', () => {
    mount({ 'kstv.goals': [goal(7)] });
    window.localStorage.setItem('kstv.goals', JSON.stringify([goal(7), goal(9, { name: 'Dom', currentAmount: 40 })]));
    act(() => {
      window.dispatchEvent(new CustomEvent('goals_sync'));
    });
    click('Dodaj do celu');
    expect(picker()!.textContent).toContain('Dom40.00 zł / 1000.00 zł');
  });

  it('a refused write shows the storage notice instead and changes neither the goal nor the history', () => {
    mount({ 'kstv.goals': [goal(7)] });
    const off = onWriteRefused(() => {});
    const write = Storage.prototype.setItem;
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key.endsWith('kstv.goals')) throw new DOMException('full', 'QuotaExceededError');
      write.call(this, key, value);
    });
    fireEvent.change(amountField(), { target: { value: '50' } });
    click('Dodaj do celu');
    click(/^Wakacje/, picker()!);
    setItem.mockRestore();
    off();
    expect(alerts).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(rowTexts()).toEqual([]);
    expect(stored<Entry[]>('kstv.txs')).toEqual([]);
    expect(stored<Goal[]>('kstv.goals')[0].currentAmount).toBe(0);
    expect(picker()).not.toBeNull();
  });
});

describe('goal entries in the history', () => {
  it('deleting a contribution recomputes every goal from the entries left, never below 0', async () => {
    mount({
      'kstv.goals': [goal(7, { currentAmount: 250 }), goal(8, { name: 'Dom', currentAmount: 5 })],
      'kstv.txs': [
        { id: 1, amount: 100, desc: 'Cel: Wakacje', date: '2025-03-10', type: 'expense', linkedGoalId: 7 },
        { id: 2, amount: '150', desc: 'Cel: Wakacje', date: '2025-03-09', type: 'expense', linkedGoalId: 7 },
        { id: 3, amount: 40, desc: 'Cel: Dom (wypłata)', date: '2025-03-08', type: 'income', linkedGoalId: 8 },
        { id: 4, amount: 20, desc: 'Cel: Dom', date: '2025-03-07', type: 'expense', linkedGoalId: 8 },
      ],
    });
    await act(async () => click('Usuń wpis Cel: Dom'));
    // The stored text "150" counts as its number.
    expect(stored<Goal[]>('kstv.goals').map((g) => g.currentAmount)).toEqual([250, 0]);
    await act(async () => click(/Usuń wpis Cel: Wakacje/, document.querySelectorAll<HTMLElement>('.history-row')[0]));
    expect(stored<Goal[]>('kstv.goals').map((g) => g.currentAmount)).toEqual([150, 0]);
  });

  it('leaves unreadable stored goals as they are', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    mount({
      'kstv.goals': '{broken',
      'kstv.txs': [{ id: 1, amount: 100, desc: 'Cel: Wakacje', date: '2025-03-10', type: 'expense', linkedGoalId: 7 }],
    });
    await act(async () => click('Usuń wpis Cel: Wakacje'));
    expect(window.localStorage.getItem('kstv.goals')).toBe('{broken');
    expect(error).toHaveBeenCalledWith('[delTx] recompute goals error', expect.any(Error));
  });
});
