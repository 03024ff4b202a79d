import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { PDF_CHARTS_KEY, PDF_TAXES_KEY } from '../foundation/storageKeys';
import { useReportOptions } from '../report/reportOptions';
import { useReportPeriodState } from '../report/reportPeriodState';
import { followReportPeriodMonth, initReportPeriod } from '../report/startup';
import { PdfReportSection } from './PdfReportSection';

const generated = vi.hoisted(() => [] as unknown[]);
vi.mock('../report/generatePdfReport', () => ({
  generatePdfReport: async (request: unknown) => {
    generated.push(request);
  },
}));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 10, 17, 12));
  window.localStorage.clear();
  generated.length = 0;
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const entries: Entry[] = [{ id: 1, amount: 5, date: '2025-02-01', type: 'expense' }];

/** The section as the application holds it, with the period's two start-up steps. */
function App({ years }: { years: number[] }) {
  const period = useReportPeriodState();
  const options = useReportOptions();
  const { reportMonth, reportRange, startMonth, setReportQuarter, setReportHalf } = period;
  useEffect(
    () => followReportPeriodMonth(reportMonth, reportRange, setReportQuarter, setReportHalf),
    [reportMonth, reportRange, setReportQuarter, setReportHalf],
  );
  useEffect(() => initReportPeriod(startMonth, setReportQuarter, setReportHalf), [startMonth, setReportQuarter, setReportHalf]);
  return (
    <PdfReportSection
      period={period}
      options={options}
      years={years}
      entries={entries}
      taxEntries={[]}
      tags={[]}
      logoUrl="/assets/logo.png"
    />
  );
}

// A picker is named by its caption and its choice, "Zakres: Miesiąc".
const picker = (name: string) => screen.getByRole('button', { name: new RegExp(`^${name}(: |$)`) });
const pickerNames = () =>
  Array.from(document.querySelectorAll('.pdf-controls button[aria-haspopup]')).map((b) => b.getAttribute('aria-label'));
const pickers = () =>
  Array.from(document.querySelectorAll('.pdf-controls button[aria-haspopup]')).map((b) => b.textContent?.replace('▾', ''));

function choose(pickerName: string, option: string) {
  fireEvent.click(picker(pickerName));
  fireEvent.click(within(screen.getByRole('listbox')).getByRole('option', { name: option }));
}

describe('"Raporty PDF" section', () => {
  it('opens on the current month and keeps quarter and half in step with it', () => {
    render(<App years={[2026, 2025]} />);
    expect(screen.getByRole('heading', { name: 'Raporty PDF' }).closest('section')!.id).toBe('settings-reports');
    expect(pickers()).toEqual(['Miesiąc', '2026', 'listopad']);
    expect(pickerNames()).toEqual(['Zakres: Miesiąc', 'Rok: 2026', 'Miesiąc: listopad']);

    choose('Zakres', 'Kwartał');
    expect(pickers()).toEqual(['Kwartał', '2026', 'Q4']);
    expect(pickerNames()).toEqual(['Zakres: Kwartał', 'Rok: 2026', 'Kwartał: Q4']);
    choose('Kwartał', 'Q2');
    choose('Zakres', 'Rok');
    expect(pickers()).toEqual(['Rok', '2026']);
    choose('Zakres', 'Kwartał');
    expect(pickers()).toEqual(['Kwartał', '2026', 'Q4']);
    choose('Zakres', 'Półrocze');
    expect(pickers()).toEqual(['Półrocze', '2026', 'H2']);
    choose('Zakres', 'Rok z miesiącami');
    expect(pickers()).toEqual(['Rok z miesiącami', '2026']);
  });

  it('shows the caption "Rok" for a year without data, and reports on it all the same', async () => {
    render(<App years={[2025]} />);
    expect(pickers()).toEqual(['Miesiąc', 'Rok', 'listopad']);
    expect(pickerNames()).toEqual(['Zakres: Miesiąc', 'Rok', 'Miesiąc: listopad']);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Generuj PDF' }));
    });
    expect(generated).toEqual([
      {
        entries,
        taxEntries: [],
        tags: [],
        picker: { range: 'month', year: 2026, month: 10, quarter: 4, half: 2 },
        includeCharts: true,
        includeTaxes: true,
        logoUrl: '/assets/logo.png',
      },
    ]);
  });

  it('reads the two options per budget and stores each click', async () => {
    window.localStorage.setItem(PDF_CHARTS_KEY, 'no');
    window.localStorage.setItem(PDF_TAXES_KEY, 'false');
    render(<App years={[2026]} />);
    const group = (name: string) => within(screen.getByRole('group', { name }));
    const pressed = (name: string) => group(name).getByRole('button', { pressed: true }).textContent;
    expect(pressed('Dołącz wykresy kołowe do raportów PDF')).toBe('Tak');
    expect(pressed('Dołącz podatki do raportów PDF')).toBe('Nie');

    fireEvent.click(group('Dołącz wykresy kołowe do raportów PDF').getByRole('button', { name: 'Nie' }));
    fireEvent.click(group('Dołącz podatki do raportów PDF').getByRole('button', { name: 'Tak' }));
    expect([window.localStorage.getItem(PDF_CHARTS_KEY), window.localStorage.getItem(PDF_TAXES_KEY)]).toEqual(['false', 'true']);
    expect(pressed('Dołącz wykresy kołowe do raportów PDF')).toBe('Nie');
    expect(group('Dołącz wykresy kołowe do raportów PDF').getByRole('button', { name: 'Nie' }).className).toContain('is-selected');

    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Generuj PDF' }));
    });
    expect(generated).toMatchObject([{ includeCharts: false, includeTaxes: true }]);
  });

  it('keeps a choice whose write the storage refuses', () => {
    render(<App years={[2026]} />);
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const group = within(screen.getByRole('group', { name: 'Dołącz podatki do raportów PDF' }));
    fireEvent.click(group.getByRole('button', { name: 'Nie' }));
    expect(group.getByRole('button', { pressed: true }).textContent).toBe('Nie');
    setItem.mockRestore();
  });
});
