import { act, render } from '@testing-library/react';
import { StrictMode, useEffect, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { emitAppEvent } from '../foundation/events';
import type { Entry } from '../foundation/records';
import { TestStorage } from '../foundation/testStorage';
import { onWriteRefused, resetWriteGuard } from '../foundation/writeGuard';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { bookDueRecurringItems, listenForRecurringExpensesImported } from './startup';

afterEach(() => {
  resetWriteGuard();
  vi.useRealTimers();
});

class CountingStorage extends TestStorage {
  itemReads = 0;
  getItem(key: string): string | null {
    if (key === RECURRING_ITEMS_KEY) this.itemReads += 1;
    return super.getItem(key);
  }
}

const due = { id: 3, name: 'Abonament', amount: 40, type: 'expense', dayOfMonth: 1, nextDueDate: '2026-05-01', lastAddedDate: '2026-04-01' };

function App({ storage, onEntries }: { storage: TestStorage; onEntries: (entries: Entry[]) => void }) {
  const [entries, setEntries] = useState<Entry[]>([]);
  useEffect(() => bookDueRecurringItems(setEntries, storage), [storage]);
  useEffect(() => listenForRecurringExpensesImported(setEntries, storage), [storage]);
  useEffect(() => onEntries(entries), [entries, onEntries]);
  return null;
}

describe('booking at start-up', () => {
  it('books once per mounted application under strict mode, and again when items are imported', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 4, 20, 12));
    const storage = new CountingStorage({ [RECURRING_ITEMS_KEY]: JSON.stringify([due]), 'kstv.txs': '[]' });
    const seen: Entry[][] = [];
    const onEntries = (list: Entry[]) => {
      seen.push(list);
    };
    const { unmount } = render(
      <StrictMode>
        <App storage={storage} onEntries={onEntries} />
      </StrictMode>,
    );
    expect(storage.itemReads).toBe(1);
    expect((storage.json('kstv.txs') as Entry[]).map((e) => e.date)).toEqual(['2026-05-20']);
    expect(seen.at(-1)?.map((e) => e.linkedRecurringExpenseId)).toEqual([3]);

    storage.data.set(RECURRING_ITEMS_KEY, JSON.stringify([{ ...due, id: 4 }]));
    act(() => emitAppEvent('recurring_expenses_imported'));
    expect(seen.at(-1)?.map((e) => e.linkedRecurringExpenseId)).toEqual([4, 3]);

    unmount();
    act(() => emitAppEvent('recurring_expenses_imported'));
    expect(storage.itemReads).toBe(2);
  });

  it('tells of a refused booking once, though strict mode repeats the mount effect', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 4, 20, 12));
    const storage = new CountingStorage({ [RECURRING_ITEMS_KEY]: JSON.stringify([due]), 'kstv.txs': '[]' });
    storage.refuseFrom = 1;
    const notices = vi.fn();
    onWriteRefused(notices);
    render(
      <StrictMode>
        <App storage={storage} onEntries={() => {}} />
      </StrictMode>,
    );
    expect(storage.itemReads).toBe(1);
    expect(notices).toHaveBeenCalledTimes(1);
    expect(storage.getItem('kstv.txs')).toBe('[]');
  });
});
