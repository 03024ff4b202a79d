// A refused write of the entries, in the application on a storage full to its quota: what goes
// back on screen is what storage holds at that moment, whoever wrote it, and every change the
// refused write carried is undone, the form getting back what was typed.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const quota = await vi.hoisted(async () => (await import('../backup/quotaStorage')).installQuotaStorage());

import { emitAppEvent } from '../foundation/events';
import { flushPendingWrites, hasPendingWrites } from '../foundation/pendingWrites';
import type { Entry } from '../foundation/records';
import { resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import type { LedgerState } from '../ledger/useLedgerState';
import { AppShell } from './AppShell';

const app = vi.hoisted(() => ({ ledger: undefined as unknown as LedgerState }));
vi.mock('../ledger/useLedgerState', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../ledger/useLedgerState')>();
  return {
    ...actual,
    useLedgerState: (...args: Parameters<typeof actual.useLedgerState>) => (app.ledger = actual.useLedgerState(...args)),
  };
});
vi.mock('../foundation/DialogHost', () => ({ DialogHost: () => null }));
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

const older: Entry = { id: 1, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'income' };
const transferSide: Entry = {
  id: 50,
  amount: 50,
  desc: 'Przelew do: Wspólne',
  date: '2025-03-10',
  addedDate: '2025-03-10',
  type: 'expense',
  linkedTransferId: 'L',
};
const dueItem = { id: 9, name: 'Abonament', desc: 'Abonament', amount: 40, type: 'expense', dayOfMonth: 1, nextDueDate: '2025-03-01', createdAt: '2025-01-01', lastAddedDate: '2025-02-01' };

let alerts: string[];

function mount(stored: Record<string, unknown>) {
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, JSON.stringify(value));
  render(
    <AppShell
      activeAccountId="default"
      onSwitchAccount={() => {}}
      disableEntryAnimation={false}
      sidebarExpanded={false}
      setSidebarExpanded={() => {}}
    />,
  );
}

const storedEntries = () => JSON.parse(window.localStorage.getItem('kstv.txs') ?? 'null') as Entry[];
const ids = (list: readonly Entry[]) => list.map((e) => e.id);
const amountField = () => screen.getByRole('textbox', { name: 'Kwota transakcji' }) as HTMLInputElement;
const descField = () => screen.getByPlaceholderText('Opis') as HTMLInputElement;

function addExpense(amount: string, desc: string) {
  fireEvent.change(amountField(), { target: { value: amount } });
  fireEvent.change(descField(), { target: { value: desc } });
  fireEvent.click(screen.getByRole('button', { name: 'Dodaj wydatek' }));
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 2, 15, 12, 0, 0));
  quota.lift();
  quota.clear();
  resetWriteGuard();
  alerts = [];
  window.appAlert = vi.fn(async (text?: unknown) => {
    alerts.push(String(text));
  });
});

afterEach(() => {
  flushPendingWrites();
  cleanup();
  quota.lift();
  vi.useRealTimers();
  delete window.appAlert;
});

describe('a refused write of the entries puts back what storage holds then', () => {
  it.each([
    [
      'a transfer side another part stored in the same frame',
      { 'kstv.txs': [older] },
      () => {
        // What a transfer does: its side is written on its own path, then taken by the ledger.
        const written = [transferSide, older];
        window.localStorage.setItem('kstv.txs', JSON.stringify(written));
        app.ledger.takeStoredEntries(written);
      },
      [50, 1],
    ],
    [
      'the booking of a due recurring item that arrived with a restore',
      { 'kstv.txs': [older] },
      () => {
        window.localStorage.setItem('kstv.recurring_expenses', JSON.stringify([dueItem]));
        emitAppEvent('recurring_expenses_imported');
      },
      null,
    ],
  ] as const)('%s stays on screen and in storage; the refused entry leaves both and its text goes back to the form', (_name, seed, otherWriter, expected) => {
    mount(seed);
    act(otherWriter);
    // Stored by the other part; the ledger's own write of the same list still waits for the frame.
    const before = app.ledger.entries;
    if (expected) expect(ids(before)).toEqual(expected);
    else expect(before.map((e) => e.linkedRecurringExpenseId ?? null)).toEqual([9, null]);
    expect(hasPendingWrites()).toBe(true);

    // The next write of the user's data is refused (filling the quota would read the storage
    // and so make the waiting write first).
    quota.refuseNth(1);
    addExpense('12,50', 'Kawa');
    expect(ids(app.ledger.entries)).toHaveLength(before.length + 1);
    act(() => flushPendingWrites());

    expect(alerts).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(ids(app.ledger.entries)).toEqual(ids(before));
    expect(storedEntries()).toEqual(before);
    expect(amountField().value).toBe('12,50');
    expect(descField().value).toBe('Kawa');
    // The next write-back, of what is shown, changes nothing stored.
    act(() => flushPendingWrites());
    expect(storedEntries()).toEqual(before);
  });

  it('two changes before one frame, both refused: both leave screen and storage, the form gets the first one back', () => {
    mount({ 'kstv.txs': [older] });
    quota.fill();
    addExpense('12,50', 'Kawa');
    addExpense('7', 'Bułka');
    expect(app.ledger.entries.map((e) => e.desc)).toEqual(['Bułka', 'Kawa', 'Stary']);
    expect(hasPendingWrites()).toBe(true);
    act(() => flushPendingWrites());

    expect(app.ledger.entries).toEqual([older]);
    expect(storedEntries()).toEqual([older]);
    expect(document.querySelectorAll('.history-item')).toHaveLength(1);
    expect(amountField().value).toBe('12,50');
    expect(descField().value).toBe('Kawa');
  });
});
