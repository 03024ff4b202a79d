import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ViewedMonth } from '../ledger/viewedMonth';
import { DEFAULT_TAGS } from '../tags/tagModel';
import { TaxRatePresetMenu } from './TaxRatePresetMenu';
import { TaxView } from './TaxView';
import { useTaxViewState } from './useTaxViewState';
import { type Entry, type Tag, type TaxEntry } from '../foundation/records';

const MARCH_2026: ViewedMonth = { year: 2026, month: 2 };
const NOW = new Date(2026, 2, 7, 12, 0, 0);

interface Harness {
  entries: Entry[];
  taxEntries: TaxEntry[];
}

function renderTaxView(
  initial: Partial<Harness> = {},
  viewed: ViewedMonth = MARCH_2026,
  tags: Tag[] = [...DEFAULT_TAGS],
  onEntriesRefused?: (undo: () => void) => void,
) {
  const current: Harness = { entries: initial.entries ?? [], taxEntries: initial.taxEntries ?? [] };
  let setMonth: (m: ViewedMonth) => void = () => {};
  function App() {
    const [entries, setEntries] = useState<Entry[]>(current.entries);
    const [taxEntries, setTaxEntries] = useState<TaxEntry[]>(current.taxEntries);
    const [month, setViewed] = useState(viewed);
    setMonth = setViewed;
    current.entries = entries;
    current.taxEntries = taxEntries;
    const state = useTaxViewState();
    return (
      <TaxView
        entries={entries}
        taxEntries={taxEntries}
        tags={tags}
        viewedMonth={month}
        state={state}
        setEntries={setEntries}
        setTaxEntries={setTaxEntries}
        onEntriesRefused={onEntriesRefused}
      />
    );
  }
  const utils = render(<App />);
  return { ...utils, lists: current, setMonth: (m: ViewedMonth) => act(() => setMonth(m)) };
}

function type(placeholder: string, value: string) {
  fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
}

function field(placeholder: string): string {
  return (screen.getByPlaceholderText(placeholder) as HTMLInputElement).value;
}

function historyCard() {
  return within(screen.getByRole('region', { name: 'Historia (podatkowa)' }));
}

function taxEntry(over: Partial<TaxEntry>): TaxEntry {
  return { id: 1000, gross: 1000, rate: 23, desc: '', date: '2026-03-05', addedDate: '2026-03-07', linkedTxId: 1001, ...over };
}

const alertSpy = vi.fn(async () => {});
const confirmSpy = vi.fn(async () => true);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  window.appAlert = alertSpy;
  window.appConfirmDelete = confirmSpy;
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  alertSpy.mockClear();
  confirmSpy.mockReset();
  confirmSpy.mockImplementation(async () => true);
  delete window.appAlert;
  delete window.appConfirmDelete;
});

describe('TaxRatePresetMenu', () => {
  it('lists the presets under their group headings and hands back the picked rate', () => {
    const onPick = vi.fn();
    render(<TaxRatePresetMenu onPick={onPick} />);
    fireEvent.click(screen.getByRole('button', { name: /Stawka/ }));
    const list = screen.getByRole('listbox');
    expect(within(list).getByText('VAT')).toBeTruthy();
    expect(within(list).getByText('PIT / inne')).toBeTruthy();
    expect(within(list).getAllByRole('option')).toHaveLength(8);
    fireEvent.click(screen.getByRole('option', { name: '19% – podatek liniowy' }));
    expect(onPick).toHaveBeenCalledWith(19);
    expect(screen.getByRole('button', { name: /Stawka/ }).textContent).toContain('Stawka');
  });
});

describe('tax view form', () => {
  it('a taxed income that storage refuses takes its tax entry back and gives the form what was typed', () => {
    const undo: Array<() => void> = [];
    const kept = taxEntry({ id: 1, linkedTxId: 2 });
    const { lists } = renderTaxView({ taxEntries: [kept] }, MARCH_2026, [...DEFAULT_TAGS], (fn) => undo.push(fn));
    type('Kwota', '1000');
    type('Opis', 'Faktura');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj przychód' }));
    expect(lists.taxEntries).toHaveLength(2);
    expect(field('Kwota')).toBe('');
    // The ledger, refused, puts its entries back itself and runs what this change left.
    act(() => {
      for (const fn of undo) fn();
    });
    expect(lists.taxEntries).toEqual([kept]);
    expect(field('Kwota')).toBe('1000');
    expect(field('Opis')).toBe('Faktura');
  });

  it('records a taxed income as a linked pair and clears amount, description and tags only', () => {
    const { lists } = renderTaxView();
    expect(field('Stawka (%)')).toBe('23');
    type('Kwota', '1000');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj przychód' }));

    const t = NOW.getTime();
    expect(lists.taxEntries).toEqual([
      { id: t, gross: 1000, rate: 23, desc: '', date: '2026-03-07', addedDate: '2026-03-07', linkedTxId: t + 1 },
    ]);
    expect(lists.entries).toEqual([
      {
        id: t + 1,
        amount: 1000,
        netAmount: 770,
        desc: 'Przychód (z podatkiem)',
        date: '2026-03-07',
        addedDate: '2026-03-07',
        type: 'income',
        linkedTaxId: t,
      },
    ]);
    expect(field('Kwota')).toBe('');
    expect(field('Stawka (%)')).toBe('23');
    expect(alertSpy).not.toHaveBeenCalled();

    const row = historyCard().getByText('+1000.00 zł · 23%').closest('.history-row') as HTMLElement;
    expect(row.textContent).toContain('2026-03-07 (dodano 07.03.2026) · podatek do odłożenia: -230.00 zł');
    expect(within(row).getByText('-')).toBeTruthy();
  });

  it('writes a picked preset into the rate field and carries chosen tags to the entry', () => {
    const { lists } = renderTaxView();
    fireEvent.click(screen.getByRole('button', { name: /Stawka/ }));
    fireEvent.click(screen.getByRole('option', { name: '8% – usługi/towary obniżone (np. remonty, budownictwo mieszk.)' }));
    expect(field('Stawka (%)')).toBe('8');

    fireEvent.click(screen.getByRole('button', { name: 'Wybierz kategorię' }));
    fireEvent.click(screen.getByRole('option', { name: /Dom/ }));
    type('Kwota', '1234,56');
    type('Opis', 'Remont');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj przychód' }));

    expect(lists.entries[0]).toMatchObject({ amount: 1234.56, desc: 'Remont', tags: ['Dom'] });
    expect(lists.entries[0].netAmount).toBeCloseTo(1135.7952, 9);
    expect(lists.taxEntries[0]).toMatchObject({ gross: 1234.56, rate: 8, desc: 'Remont' });
    expect(field('Opis')).toBe('');
    expect(field('Stawka (%)')).toBe('8');
    // The new row shows the linked entry's tag as a chip.
    const row = historyCard().getByText('Remont').closest('.history-row') as HTMLElement;
    expect(row.querySelector('.transaction-tag')?.textContent).toBe('Dom');
  });

  it.each([
    ['', '23', 'Kwota i stawka muszą być dodatnie.'],
    ['abc', '23', 'Podaj poprawne wartości (podatek do odłożenia i stawka).'],
    ['12 000', '23', 'Podaj poprawne wartości (podatek do odłożenia i stawka).'],
    ['100', '-5', 'Kwota i stawka muszą być dodatnie.'],
    ['100', '0', 'Kwota i stawka muszą być dodatnie.'],
  ])('refuses amount %j at rate %j with a message and keeps the fields', (amount, rate, message) => {
    const { lists } = renderTaxView();
    type('Kwota', amount);
    type('Stawka (%)', rate);
    type('Opis', 'x');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj przychód' }));
    expect(alertSpy).toHaveBeenCalledWith(message);
    expect(lists.entries).toEqual([]);
    expect(lists.taxEntries).toEqual([]);
    expect([field('Kwota'), field('Stawka (%)'), field('Opis')]).toEqual([amount, rate, 'x']);
  });
});

describe('tax history', () => {
  const entries: Entry[] = [
    { id: 11, amount: 1000, netAmount: 770, date: '2026-03-05', type: 'income', linkedTaxId: 10, tags: ['Dom'] },
    { id: 21, amount: 500, netAmount: 460, date: '2026-03-20', type: 'income', linkedTaxId: 20 },
    { id: 31, amount: 200, netAmount: 162, date: '2026-04-02', type: 'income', linkedTaxId: 30 },
  ];
  const taxEntries = [
    taxEntry({ id: 10, linkedTxId: 11, desc: 'Faktura', date: '2026-03-05' }),
    taxEntry({ id: 20, linkedTxId: 21, gross: 500, rate: 8, desc: 'Lublin', date: '2026-03-20' }),
    taxEntry({ id: 30, linkedTxId: 31, gross: 200, rate: 19, desc: 'Kwiecień', date: '2026-04-02' }),
  ];

  it('shows the month only, searches by tag and clears filters from the empty state', () => {
    renderTaxView({ entries, taxEntries });
    const card = historyCard();
    expect(card.getByText('Wyniki: 2')).toBeTruthy();
    expect(card.queryByText('Kwiecień')).toBeNull();

    type('Szukaj po opisie, dacie, kategorii lub tagu', 'dom');
    expect(card.getByText('Faktura')).toBeTruthy();
    expect(card.queryByText('Lublin')).toBeNull();

    type('Szukaj po opisie, dacie, kategorii lub tagu', 'nic takiego');
    expect(card.getByText('Nie znaleziono pasujących wpisów')).toBeTruthy();
    fireEvent.click(card.getByRole('button', { name: 'Wyczyść filtry' }));
    expect(field('Szukaj po opisie, dacie, kategorii lub tagu')).toBe('');
    expect(card.getByText('Wyniki: 2')).toBeTruthy();
  });

  it('sorts by the chosen key and keeps the search across months', () => {
    const { setMonth } = renderTaxView({ entries, taxEntries });
    const card = historyCard();
    const order = () => card.getAllByText(/zł · /).map((el) => el.textContent);
    expect(order()).toEqual(['+500.00 zł · 8%', '+1000.00 zł · 23%']);
    fireEvent.click(card.getByRole('button', { name: /Sortuj/ }));
    fireEvent.click(screen.getByRole('option', { name: 'Opis' }));
    expect(order()).toEqual(['+1000.00 zł · 23%', '+500.00 zł · 8%']);

    setMonth({ year: 2026, month: 4 });
    expect(card.getByText('Brak wpisów w tym miesiącu')).toBeTruthy();
    expect(card.queryByRole('button', { name: 'Wyczyść filtry' })).toBeNull();
  });

  it("sums the viewed month's whole year regardless of the search, and shows zeros with the signs of its lines", () => {
    const { setMonth } = renderTaxView({ entries, taxEntries });
    type('Szukaj po opisie, dacie, kategorii lub tagu', 'Faktura');
    const sums = within(screen.getByRole('region', { name: 'Podsumowanie roczne' }));
    expect(sums.getByText('+1392.00 zł')).toBeTruthy(); // net 770 + 460 + 162 (March and April)
    expect(sums.getByText('-308.00 zł')).toBeTruthy();
    expect(sums.getByText('+1700.00 zł')).toBeTruthy();

    setMonth({ year: 2026, month: 5 });
    expect(sums.getByText('+1700.00 zł')).toBeTruthy(); // another month of the same year

    setMonth({ year: 2027, month: 0 });
    const texts = sums.getAllByText(/zł$/).map((el) => el.textContent);
    expect(texts).toEqual(['+0.00 zł', '-0.00 zł', '+0.00 zł']);
  });

  it('deletes a pair only after the question is answered yes', async () => {
    const { lists } = renderTaxView({ entries, taxEntries });
    confirmSpy.mockImplementationOnce(async () => false);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Usuń wpis podatkowy Faktura' }));
    });
    expect(confirmSpy).toHaveBeenCalledWith('Czy na pewno chcesz usunąć ten wpis podatkowy?');
    expect(lists.taxEntries).toHaveLength(3);

    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Usuń wpis podatkowy Faktura' }));
    });
    expect(lists.taxEntries.map((t) => t.id)).toEqual([20, 30]);
    expect(lists.entries.map((e) => e.id)).toEqual([21, 31]);
    expect(historyCard().queryByText('Faktura')).toBeNull();
  });

  it('deletes the lists as they are when the answer comes, not as they were when asked', async () => {
    let answer: (yes: boolean) => void = () => {};
    confirmSpy.mockImplementationOnce(() => new Promise<boolean>((resolve) => (answer = resolve)));
    const { lists } = renderTaxView({ entries, taxEntries });
    fireEvent.click(screen.getByRole('button', { name: 'Usuń wpis podatkowy Faktura' }));
    // Another taxed income is added while the question is open.
    type('Kwota', '300');
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj przychód' }));
    await act(async () => answer(true));
    expect(lists.taxEntries.map((t) => t.gross)).toEqual([300, 500, 200]);
    expect(lists.entries.map((e) => e.amount)).toEqual([300, 500, 200]);
  });

  it('hands the edit button its tax entry and shows the chart it is given below the sums', () => {
    const onEdit = vi.fn();
    function App() {
      const state = useTaxViewState();
      const more: Entry[] = [...entries, { id: 40, amount: 2500, date: '2026-03-09', type: 'expense', linkedTransferId: 'x' }];
      return (
        <TaxView
          entries={more}
          taxEntries={taxEntries}
          tags={[]}
          viewedMonth={MARCH_2026}
            state={state}
          setEntries={() => {}}
          setTaxEntries={() => {}}
          onEditTaxEntry={onEdit}
          chart={<section aria-label="wykres" />}
        />
      );
    }
    render(<App />);
    fireEvent.click(screen.getByRole('button', { name: 'Edytuj wpis podatkowy Lublin' }));
    expect(onEdit).toHaveBeenCalledWith(taxEntries[1]);
    const sums = screen.getByRole('region', { name: 'Podsumowanie roczne' });
    expect(sums.nextElementSibling).toBe(screen.getByRole('region', { name: 'wykres' }));
  });
});
