import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { emitAppEvent } from '../foundation/events';
import type { Entry } from '../foundation/records';
import { TestStorage } from '../foundation/testStorage';
import { alertRefusedWrites, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import { ENTRIES_KEY, RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { createLedgerStore } from '../ledger/ledgerStore';
import { RecurringPage } from './RecurringPage';

const charts = vi.hoisted(() => ({ bar: [] as { data: { datasets: { data: number[] }[] } }[] }));
vi.mock('react-chartjs-2', () => ({
  Bar: (props: (typeof charts.bar)[number]) => {
    charts.bar.push(props);
    return <canvas data-testid="bar" />;
  },
  Pie: () => null,
}));
beforeAll(() => import('../foundation/chartSetup'));

const rent = { id: 1, name: 'Czynsz', desc: 'Czynsz', amount: 1200, type: 'expense', tag: 'Dom', nextDueDate: '2026-05-10', dayOfMonth: 10, createdAt: '2026-01-10' };
const salary = { id: 2, name: 'Pensja', desc: 'Pensja', amount: 5000, type: 'income', nextDueDate: '01.06.2026', createdAt: '2026-01-01' };

let storage: TestStorage;
let ledgerEntries: Entry[];
// The ledger's side of a booking, on the ledger's own store: the entries are written, then the
// items; a refusal of either puts the entries back.
const callbacks = {
  addTransaction: vi.fn((entry: Entry, storeItems?: () => boolean) => {
    const next = [entry, ...ledgerEntries];
    if (!createLedgerStore(storage).saveEntriesWith(next, storeItems ?? (() => true))) return false;
    ledgerEntries = next;
    return true;
  }),
  updateTransaction: vi.fn(),
  deleteTransaction: vi.fn(),
};
const alerts: unknown[] = [];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 3, 12));
  resetWriteGuard();
  ledgerEntries = [];
  alerts.length = 0;
  window.appAlert = vi.fn(async (text: unknown) => void alerts.push(text));
  window.appConfirmDelete = vi.fn(async () => true);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
  charts.bar.length = 0;
  delete window.appAlert;
  delete window.appConfirmDelete;
});

function open(items?: string) {
  storage = new TestStorage(items === undefined ? {} : { [RECURRING_ITEMS_KEY]: items });
  render(<RecurringPage {...callbacks} storage={storage} />);
}

const stored = () => storage.json(RECURRING_ITEMS_KEY) as Record<string, unknown>[];
const rows = () => Array.from(document.querySelectorAll<HTMLElement>('.recurring-row'));
const title = () => screen.getByRole('heading', { level: 2, name: /^Wydatki cykliczne/ }).textContent;
const fill = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });

describe('RecurringPage', () => {
  it('sums a list without expenses as "+…" and "-0.00 zł"', () => {
    open(JSON.stringify([salary]));
    const sums = Array.from(document.querySelectorAll('.recurring-sums span')).map((el) => el.textContent);
    expect(sums).toEqual(expect.arrayContaining(['+5000.00 zł', '-0.00 zł']));
  });

  it('writes the minus before an expense item of 0 (imported), as before every other expense item', () => {
    open(JSON.stringify([{ ...rent, amount: 0 }]));
    expect(rows()[0].textContent).toMatch(/^-0\.00 złCzynsz\(wydatek\)/);
  });

  it('shows the stored items with their due dates, sums and chart, and writes them back normalised', async () => {
    open(JSON.stringify([rent, salary]));
    expect(title()).toBe('Wydatki cykliczne (2)');
    expect(rows().map((r) => r.textContent)).toEqual([
      expect.stringMatching(/^-1200\.00 złCzynsz\(wydatek\)Kategoria: Dom10\.05\.2026 \(10 dzień miesiąca\)/),
      expect.stringMatching(/^\+5000\.00 złPensja\(przychód\)01\.06\.2026 \(1 dzień miesiąca\)/),
    ]);
    expect(screen.getByText('+5000.00 zł', { selector: '.recurring-sums span' })).toBeTruthy();
    expect(screen.getByText('-1200.00 zł', { selector: '.recurring-sums span' })).toBeTruthy();
    await screen.findByTestId('bar');
    expect(charts.bar.at(-1)?.data.datasets.map((d) => d.data)).toEqual([[5000], [1200]]);
    expect(stored()[1]).toMatchObject({ nextDueDate: '2026-06-01', dayOfMonth: 1 });
  });

  it('shows imported items that share an id as rows of their own, also after a search hides one and shows it again', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    open(JSON.stringify([rent, { ...salary, id: rent.id }, { ...rent, name: 'Prąd', desc: 'Prąd' }]));
    const names = () => rows().map((r) => r.querySelector('.scrollable-text')?.textContent);
    expect(names()).toEqual(['Czynsz', 'Pensja', 'Prąd']);
    fill('Szukaj po nazwie, dacie lub kategorii', 'p');
    expect(names()).toEqual(['Pensja', 'Prąd']);
    fill('Szukaj po nazwie, dacie lub kategorii', '');
    expect(names()).toEqual(['Czynsz', 'Pensja', 'Prąd']);
    expect(error.mock.calls.filter((call) => String(call[0]).includes('same key'))).toEqual([]);
    error.mockRestore();
  });

  it('keeps an unreadable stored list in place until the user adds an item, then sets it aside', () => {
    open('[{"id":1,');
    expect(screen.getByText('Brak wydatków cyklicznych')).toBeTruthy();
    expect(storage.getItem(RECURRING_ITEMS_KEY)).toBe('[{"id":1,');
    fill('Wydatek cykliczny', 'Internet');
    fill('0.00', '60');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj' }));
    expect(storage.getItem(RECURRING_ITEMS_KEY + '.unreadable')).toBe('[{"id":1,');
    expect(stored().map((i) => i.name)).toEqual(['Internet']);
  });

  it('adds an item due today: books it at once, shows next month\'s due date and resets the form', () => {
    open();
    fill('Wydatek cykliczny', ' Internet ');
    fill('0.00', '-59.99');
    expect((screen.getByPlaceholderText('0.00') as HTMLInputElement).value).toBe('59.99');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj' }));
    expect(callbacks.addTransaction).toHaveBeenCalledTimes(1);
    expect(callbacks.addTransaction.mock.calls[0][0]).toMatchObject({ amount: 59.99, desc: 'Internet', date: '2026-05-03', type: 'expense' });
    expect(rows()[0].textContent).toContain('03.06.2026 (3 dzień miesiąca)');
    expect(stored()[0]).toMatchObject({ name: 'Internet', lastAddedDate: '2026-05-03', nextDueDate: '2026-06-03' });
    expect((screen.getByPlaceholderText('Wydatek cykliczny') as HTMLInputElement).value).toBe('');
  });

  it('asks for the required fields', () => {
    open();
    fill('Wydatek cykliczny', 'Internet');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj' }));
    expect(alerts).toEqual(['Proszę wypełnić wszystkie wymagane pola']);
    expect(rows()).toHaveLength(0);
  });

  it('reads the amount with a decimal comma in the form and the edit row, and refuses a text that is no amount', () => {
    open(JSON.stringify([rent]));
    const amountField = screen.getByPlaceholderText('0.00') as HTMLInputElement;
    expect([amountField.type, amountField.inputMode]).toEqual(['text', 'decimal']);
    // The comma is typed like a digit; a sign is not.
    expect(fireEvent.keyDown(amountField, { key: ',' })).toBe(true);
    expect(fireEvent.keyDown(amountField, { key: '-' })).toBe(false);

    fill('Wydatek cykliczny', 'Czynsz 2');
    fill('0.00', '12 zł');
    const before = storage.getItem(RECURRING_ITEMS_KEY);
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj' }));
    expect(alerts).toEqual(['Podaj poprawną kwotę.']);
    expect(callbacks.addTransaction).not.toHaveBeenCalled();
    expect(storage.getItem(RECURRING_ITEMS_KEY)).toBe(before);
    expect(amountField.value).toBe('12 zł');

    fill('0.00', '2400,50');
    expect(amountField.value).toBe('2400,50');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj' }));
    expect(callbacks.addTransaction.mock.calls[0][0]).toMatchObject({ amount: 2400.5 });
    expect(stored()[0]).toMatchObject({ name: 'Czynsz 2', amount: 2400.5 });

    fireEvent.click(screen.getByRole('button', { name: 'Edytuj pozycję Czynsz' }));
    const editField = screen.getByPlaceholderText('Kwota') as HTMLInputElement;
    expect([editField.type, editField.inputMode]).toEqual(['text', 'decimal']);
    fill('Kwota', '1300,2,5');
    fireEvent.click(screen.getByRole('button', { name: 'Zapisz' }));
    expect(alerts).toEqual(['Podaj poprawną kwotę.', 'Podaj poprawną kwotę.']);
    expect(callbacks.updateTransaction).not.toHaveBeenCalled();
    expect(document.querySelector('.recurring-row.is-editing')).not.toBeNull();
    expect(stored()[1]).toMatchObject({ amount: 1200 });
    fill('Kwota', '1300,25');
    fireEvent.click(screen.getByRole('button', { name: 'Zapisz' }));
    expect(callbacks.updateTransaction).toHaveBeenCalledWith(1, 'Czynsz', 1300.25, 'expense', 'Dom');
    expect(stored()[1]).toMatchObject({ amount: 1300.25 });
  });

  it('edits an item and hands the change to the ledger; deletes it after asking', async () => {
    open(JSON.stringify([rent]));
    fireEvent.click(screen.getByRole('button', { name: 'Edytuj pozycję Czynsz' }));
    fill('Nazwa', 'Najem');
    fill('Kwota', '1300');
    fireEvent.click(screen.getByRole('button', { name: 'Zapisz' }));
    expect(callbacks.updateTransaction).toHaveBeenCalledWith(1, 'Najem', 1300, 'expense', 'Dom');
    expect(stored()[0]).toMatchObject({ name: 'Najem', desc: 'Najem', amount: 1300, nextDueDate: '2026-05-10' });

    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Usuń pozycję Najem' })));
    expect(window.appConfirmDelete).toHaveBeenCalledWith('Czy na pewno chcesz usunąć tę pozycję cykliczną?');
    expect(callbacks.deleteTransaction).toHaveBeenCalledWith(1);
    expect(stored()).toEqual([]);
  });

  it('books next month ahead once, and refuses a second booking of that month', () => {
    open(JSON.stringify([rent]));
    const button = screen.getByRole('button', { name: 'Dodaj Czynsz do historii teraz' });
    fireEvent.click(button);
    fireEvent.click(button);
    expect(alerts).toEqual(['Wpis dodany na 10.06.2026', 'Wpis z 10.06.2026 już istnieje w historii']);
    expect(callbacks.addTransaction).toHaveBeenCalledTimes(1);
    expect(stored()[0]).toMatchObject({ lastAddedDate: '2026-06-10', nextDueDate: '2026-06-10' });
  });

  // Write numbers counted from the click: 1 the entries, 2 the items, 3 the items with plain dates.
  it.each([
    ['adding an item due today, the entries refused', 'add', [1]],
    ['adding an item due today, both writes of the items refused', 'add', [2, 3]],
    ['booking ahead, the entries refused', 'book', [1]],
    ['booking ahead, both writes of the items refused', 'book', [2, 3]],
  ] as const)('stores both or neither: %s', (_, action, refused) => {
    const entries = JSON.stringify([{ id: 5, amount: 3, desc: 'Kawa', date: '2026-05-01', type: 'expense' }]);
    storage = new TestStorage({ [RECURRING_ITEMS_KEY]: JSON.stringify([rent]), [ENTRIES_KEY]: entries });
    ledgerEntries = JSON.parse(entries) as Entry[];
    render(<RecurringPage {...callbacks} storage={storage} />);
    const items = storage.getItem(RECURRING_ITEMS_KEY);
    const stop = alertRefusedWrites();
    for (const n of refused) storage.refused.add(storage.writes + n);
    if (action === 'add') {
      fill('Wydatek cykliczny', 'Internet');
      fill('0.00', '60');
      fireEvent.click(screen.getByRole('button', { name: 'Dodaj' }));
    } else {
      fireEvent.click(screen.getByRole('button', { name: 'Dodaj Czynsz do historii teraz' }));
    }
    stop();
    expect(alerts).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(storage.getItem(ENTRIES_KEY)).toBe(entries);
    expect(storage.getItem(RECURRING_ITEMS_KEY)).toBe(items);
    expect(ledgerEntries).toEqual(JSON.parse(entries));
    expect(rows().map((r) => r.textContent)).toEqual([expect.stringContaining('10.05.2026 (10 dzień miesiąca)')]);
    // nothing was stored, so nothing typed is lost
    expect((screen.getByPlaceholderText('Wydatek cykliczny') as HTMLInputElement).value).toBe(action === 'add' ? 'Internet' : '');
  });

  it('filters by text and type, keeps the sums, and clears its filters', () => {
    open(JSON.stringify([rent, salary]));
    const search = screen.getByPlaceholderText('Szukaj po nazwie, dacie lub kategorii');
    fireEvent.change(search, { target: { value: '2026-06' } });
    expect(title()).toBe('Wydatki cykliczne (1 / 2)');
    fireEvent.change(search, { target: { value: 'brak' } });
    const empty = document.querySelector<HTMLElement>('.history-empty-state')!;
    expect(within(empty).getByText('Nie znaleziono pasujących pozycji')).toBeTruthy();
    expect(screen.getByText('+5000.00 zł', { selector: '.recurring-sums span' })).toBeTruthy();
    fireEvent.click(within(empty).getByRole('button', { name: 'Wyczyść filtry' }));
    expect(title()).toBe('Wydatki cykliczne (2)');
  });

  it('takes in imported items, and keeps its list when they cannot be read', () => {
    open(JSON.stringify([rent]));
    storage.data.set(RECURRING_ITEMS_KEY, JSON.stringify([salary, rent]));
    act(() => emitAppEvent('recurring_expenses_imported'));
    expect(title()).toBe('Wydatki cykliczne (2)');
    storage.data.set(RECURRING_ITEMS_KEY, '{');
    act(() => emitAppEvent('recurring_expenses_imported'));
    expect(title()).toBe('Wydatki cykliczne (2)');
  });
});
