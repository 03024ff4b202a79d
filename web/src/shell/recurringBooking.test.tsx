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
// Charts are not what is tested here; in jsdom they may redraw into a canvas already taken out.
vi.mock('react-chartjs-2', () => ({ Bar: () => null, Pie: () => null }));
// A frame may be drawn before the render that shows the booked list (a long history renders in
// slices), so the restore-point checks of the mount pass are let run at once.
vi.mock('../foundation/afterPaint', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../foundation/afterPaint')>()),
  afterPaint: (fn: () => void) => {
    fn();
    return () => {};
  },
}));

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
  // a restore point is made only of a budget list that its reader takes
  window.localStorage.setItem('kstv.accounts', JSON.stringify([{ id: 'default', name: 'Główny', createdAt: '2026-01-01T00:00:00.000Z' }]));
});
afterEach(async () => {
  // a restore point made at mount ends once it has yielded to the page
  await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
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

  // The history as stored, and as the ledger holds it once normalised.
  it.each([
    ['a normalised history', [older], [older]],
    ['a history that normalisation changes', [{ ...older, amount: -5, type: 'income' }], [older]],
  ] as [string, Entry[], Entry[]][])('never leaves the item booked without its entry, and the start-up point holds the booking (%s)', (_, history, held) => {
    window.localStorage.setItem('kstv.txs', JSON.stringify(history));
    const read = (key: string) => JSON.parse(window.localStorage.getItem(key) ?? '[]') as Entry[];
    const setItem = Storage.prototype.setItem;
    const broken: string[] = [];
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      setItem.call(this, key, value);
      const itemBooked = (read('kstv.recurring_expenses')[0] as unknown as typeof due).lastAddedDate === '2026-05-20';
      if (itemBooked && linked(read('kstv.txs')).length === 0) broken.push(key);
    });
    render(renderApp('first'));
    expect(broken).toEqual([]);
    const [booked] = linked(app.ledger.entries);
    expect(booked).toMatchObject({ date: '2026-05-20', amount: 40 });
    expect(app.ledger.entries).toEqual([booked, ...held]);
    expect(read('kstv.txs')).toEqual(app.ledger.entries);

    const points = Object.keys(window.localStorage).filter((key) => key.startsWith('kstv.backup.store.'));
    expect(points).toEqual([expect.stringMatching(/\.startup\.account-default$/)]);
    const point = JSON.parse(window.localStorage.getItem(points[0]) ?? '{}') as { txs: Entry[] };
    expect(linked(point.txs).map((e) => e.date)).toEqual(['2026-05-20']);
  });
});
