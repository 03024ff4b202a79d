import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AnnualSummary, FIRST_TAX_ROWS, TAX_ROWS_CHUNK } from './AnnualSummary';
import { settleSummaryYear, useAnnualSummaryState } from './useAnnualSummaryState';
import { type Entry, type Tag, type TaxEntry } from '../foundation/records';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 5, 15, 12));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const tags: Tag[] = [{ name: 'Dom', color: '#3b82f6' }];

function renderSummary(initialEntries: Entry[], taxEntries: TaxEntry[] = []) {
  let setEntries: (entries: Entry[]) => void = () => {};
  function App() {
    const [entries, set] = useState(initialEntries);
    setEntries = set;
    const state = useAnnualSummaryState(entries, taxEntries);
    // The application runs this step in its start-up order.
    const { years, selectedYear, setSelectedYear, setWindowStart } = state;
    useEffect(
      () => settleSummaryYear(years, selectedYear, setSelectedYear, setWindowStart),
      [years, selectedYear, setSelectedYear, setWindowStart],
    );
    return <AnnualSummary tags={tags} state={state} />;
  }
  render(<App />);
  return { setEntries: (entries: Entry[]) => act(() => setEntries(entries)) };
}

const yearButtons = () =>
  within(screen.getByRole('region', { name: 'Dostępne lata' }))
    .getAllByRole('button', { pressed: undefined })
    .filter((b) => /^\d{4}$/.test(b.textContent ?? ''))
    .map((b) => `${b.textContent}${b.className.includes('btn-green') ? '*' : ''}`);

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const click = (name: string) => fireEvent.click(button(name));
const shownYear = () => screen.getByText(/^Rok: /).textContent;

function yearEntry(year: number, over: Partial<Entry> = {}): Entry {
  return { id: year, amount: 10, date: `${year}-05-01`, type: 'expense', ...over };
}

describe('AnnualSummary', () => {
  it('shows an empty budget as the current year with zeros and every preset rate', () => {
    renderSummary([]);
    expect(shownYear()).toBe('Rok: 2026');
    expect(yearButtons()).toEqual(['2026*']);
    expect(button('Poprzednie lata').disabled).toBe(true);
    expect(button('Następne lata').disabled).toBe(true);
    expect(screen.getByText('Brak danych dla tego roku')).toBeTruthy();
    const figures = within(screen.getByRole('region', { name: 'Podsumowanie roczne' }));
    expect(figures.getAllByText(/zł$/).map((el) => el.textContent)).toEqual([
      '+0.00 zł',
      '-0.00 zł',
      '+0.00 zł',
      '-0.00 zł',
    ]);
    const rates = within(screen.getByRole('region', { name: 'Kwoty wg stawek 2026' }));
    expect(rates.getAllByText(/%$/).map((el) => el.textContent)).toEqual(['23%', '8%', '5%', '0%', '12%', '32%', '19%', '4%']);
    expect(rates.queryByText('Dodatkowe')).toBeNull();
  });

  it('opens on the newest year with data and steps between years with the arrows', () => {
    renderSummary([yearEntry(2025, { type: 'income', amount: 300 }), yearEntry(2024)]);
    expect(shownYear()).toBe('Rok: 2025');
    expect(yearButtons()).toEqual(['2025*', '2024']);
    expect(within(screen.getByRole('region', { name: 'Szybkie podsumowanie' })).getByText('Saldo (ogółem): +300.00 zł')).toBeTruthy();

    click('Poprzedni rok');
    expect(shownYear()).toBe('Rok: 2024');
    click('Poprzedni rok');
    expect(shownYear()).toBe('Rok: 2024');
    const balance = within(screen.getByRole('region', { name: 'Szybkie podsumowanie' })).getByText('Saldo (ogółem): -10.00 zł');
    expect(balance.className).toContain('text-[color:var(--bad)]');
    click('Następny rok');
    expect(shownYear()).toBe('Rok: 2025');
  });

  it('moves the window of three year buttons and brings it back around the chosen year on change', () => {
    const years = [2026, 2025, 2024, 2023, 2022];
    const { setEntries } = renderSummary(years.map((y) => yearEntry(y)));
    expect(yearButtons()).toEqual(['2026*', '2025', '2024']);
    click('Następne lata');
    click('Następne lata');
    expect(yearButtons()).toEqual(['2024', '2023', '2022']);
    expect(button('Następne lata').disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '2022' }));
    expect(yearButtons()).toEqual(['2024', '2023', '2022*']);
    fireEvent.click(screen.getByRole('button', { name: '2024' }));
    expect(yearButtons()).toEqual(['2025', '2024*', '2023']);

    click('Poprzednie lata');
    expect(yearButtons()).toEqual(['2026', '2025', '2024*']);
    setEntries([yearEntry(2021), ...years.map((y) => yearEntry(y))]);
    expect(yearButtons()).toEqual(['2025', '2024*', '2023']);
  });

  it('lists the year\'s tax entries with their linked tags and sums tax per rate', () => {
    const entries: Entry[] = [
      { id: 2, amount: 1000, netAmount: 770, date: '2025-03-05', type: 'income', linkedTaxId: 1, tags: ['dom'] },
    ];
    const taxEntries: TaxEntry[] = [
      { id: 1, gross: 1000, rate: 23, desc: '', date: '2025-03-05', addedDate: '2025-03-07', linkedTxId: 2 },
      { id: 3, gross: 200, rate: 7.5, desc: 'Zlecenie', date: '2025-06-01', addedDate: '2025-06-01', linkedTxId: 4 },
      { id: 5, gross: 100, rate: 3, desc: 'Stare', date: '2025-07-01', addedDate: '2025-07-01', linkedTxId: 6 },
      { id: 7, gross: 500, rate: 23, desc: 'Inny rok', date: '2024-01-10', addedDate: '2024-01-10', linkedTxId: 8 },
    ];
    renderSummary(entries, taxEntries);
    const list = within(screen.getByRole('region', { name: 'Wpisy podatkowe w 2025' }));
    const first = list.getByText('+1000.00 zł · 23%').closest('.history-row') as HTMLElement;
    expect(first.textContent).toContain('2025-03-05 · podatek do odłożenia: -230.00 zł');
    expect(first.querySelector('.transaction-tag')?.textContent).toBe('dom');
    const orphan = list.getByText('Zlecenie').closest('.history-row') as HTMLElement;
    expect(orphan.querySelector('.transaction-tag')).toBeNull();
    expect(list.queryByText('Inny rok')).toBeNull();

    const figures = within(screen.getByRole('region', { name: 'Podsumowanie roczne' }));
    // Income, expenses, balance and tax (230 + 15 + 3).
    expect(figures.getAllByText(/zł$/).map((el) => el.textContent)).toEqual([
      '+770.00 zł',
      '-0.00 zł',
      '+770.00 zł',
      '-248.00 zł',
    ]);

    const rates = screen.getByRole('region', { name: 'Kwoty wg stawek 2025' });
    const rows = [...rates.querySelectorAll('.summary-rate-row')].map((row) => row.textContent);
    expect(rows).toContain('23%-230.00 zł');
    expect(rows).toContain('8%-0.00 zł');
    expect(rows.slice(-2)).toEqual(['3%-3.00 zł', '7.5%-15.00 zł']);
    expect(within(rates).getByText('Dodatkowe')).toBeTruthy();
  });

  describe('a long year list', () => {
    const taxEntries: TaxEntry[] = [];
    for (let i = 0; i < 150; i++) {
      taxEntries.push({ id: 1000 + 2 * i, gross: 100, rate: 23, desc: `W${i}`, date: '2026-02-01', addedDate: '', linkedTxId: 1 });
    }
    for (let i = 0; i < 30; i++) {
      taxEntries.push({ id: 5000 + 2 * i, gross: 100, rate: 8, desc: `S${i}`, date: '2025-02-01', addedDate: '', linkedTxId: 1 });
    }
    const rows = () => document.querySelectorAll('.summary-tax-list .history-row').length;

    // Stands in for the browser's observer: the test says when the list's end comes into reach.
    class FakeObserver {
      static live: FakeObserver[] = [];
      target: Element | null = null;
      constructor(private readonly report: (records: { isIntersecting: boolean }[]) => void) {}
      observe(target: Element) {
        this.target = target;
        FakeObserver.live.push(this);
      }
      disconnect() {
        FakeObserver.live = FakeObserver.live.filter((o) => o !== this);
      }
      static reachEnd() {
        const observer = FakeObserver.live[FakeObserver.live.length - 1];
        act(() => observer.report([{ isIntersecting: true }]));
      }
    }

    afterEach(() => {
      vi.unstubAllGlobals();
      FakeObserver.live = [];
    });

    it('grows as its end comes into reach and starts again at the top for another year', () => {
      vi.stubGlobal('IntersectionObserver', FakeObserver);
      renderSummary([], taxEntries);
      expect(rows()).toBe(FIRST_TAX_ROWS);
      FakeObserver.reachEnd();
      expect(rows()).toBe(FIRST_TAX_ROWS + TAX_ROWS_CHUNK);
      while (FakeObserver.live.length > 0) FakeObserver.reachEnd();
      expect(rows()).toBe(150);
      expect(document.querySelector('.summary-tax-list-end')).toBeNull();
      // The sums never wait for the rows.
      expect(screen.getByRole('region', { name: 'Szybkie podsumowanie' }).textContent).toContain('-3450.00 zł');

      click('Poprzedni rok');
      expect(shownYear()).toBe('Rok: 2025');
      expect(rows()).toBe(FIRST_TAX_ROWS);
      FakeObserver.reachEnd();
      expect(rows()).toBe(30);
      expect(screen.getByText('S29')).toBeTruthy();
    });

    it('draws every row where the page cannot observe scrolling', () => {
      vi.stubGlobal('IntersectionObserver', undefined);
      renderSummary([], taxEntries);
      expect(rows()).toBe(150);
    });
  });
});
