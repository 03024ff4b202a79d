import { act, cleanup, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { resetWriteGuard } from '../foundation/writeGuard';
import type { LedgerState } from '../ledger/useLedgerState';
import { AppShell } from './AppShell';

// The whole application under strict mode, as the root mounts it: the mount effects run twice,
// the booking of due items once.
const app = vi.hoisted(() => ({ ledger: undefined as unknown as LedgerState }));
vi.mock('../ledger/useLedgerState', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../ledger/useLedgerState')>();
  return {
    ...actual,
    useLedgerState: (...args: Parameters<typeof actual.useLedgerState>) => (app.ledger = actual.useLedgerState(...args)),
  };
});
vi.mock('../foundation/DialogHost', () => ({ DialogHost: () => null }));

function renderApp(key: string) {
  return (
    <StrictMode>
      <AppShell
        key={key}
        activeAccountId="default"
        onSwitchAccount={() => {}}
        disableEntryAnimation={false}
        sidebarExpanded={false}
        setSidebarExpanded={() => {}}
      />
    </StrictMode>
  );
}

const due = { id: 9, name: 'Abonament', amount: 40, type: 'expense', dayOfMonth: 1, nextDueDate: '2026-05-01', lastAddedDate: '2026-04-01' };
const older: Entry = { id: 1, amount: 5, desc: 'Kawa', date: '2026-05-02', type: 'expense' };
const linked = (list: Entry[]) => list.filter((e) => e.linkedRecurringExpenseId === 9);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 20, 12));
  window.localStorage.clear();
  resetWriteGuard();
  window.localStorage.setItem('kstv.recurring_expenses', JSON.stringify([due]));
  window.localStorage.setItem('kstv.txs', JSON.stringify([older]));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('booking of due recurring items in the application', () => {
  it('books once under strict mode, keeps the history, and books nothing more on a rebuild in the same month', () => {
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    const itemReads = () => getItem.mock.calls.filter(([key]) => key === 'kstv.recurring_expenses').length;
    const { rerender } = render(renderApp('first'));
    expect(itemReads()).toBe(1);
    const stored = () => JSON.parse(window.localStorage.getItem('kstv.txs') ?? '[]') as Entry[];
    expect(linked(stored()).map((e) => e.date)).toEqual(['2026-05-20']);
    expect(app.ledger.entries.map((e) => e.id)).toEqual([stored()[0].id, 1]);
    expect(JSON.parse(window.localStorage.getItem('kstv.recurring_expenses') ?? '[]')[0]).toMatchObject({
      lastAddedDate: '2026-05-20',
      nextDueDate: '2026-06-01',
    });

    // A budget switch or bundle import mounts a new application, which runs the booking again.
    const readsBefore = itemReads();
    act(() => rerender(renderApp('second')));
    expect(itemReads() - readsBefore).toBe(1);
    expect(linked(stored())).toHaveLength(1);
    expect(linked(app.ledger.entries)).toHaveLength(1);
  });
});
