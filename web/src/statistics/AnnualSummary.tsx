import { useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { NEXT_ARROW_ICON, PREV_ARROW_ICON } from '../foundation/pictures';
import { TaxRowBody } from '../taxes/TaxRowBody';
import { linkedEntryTags, taxRowTexts } from '../taxes/taxViewRules';
import {
  EXTRA_RATES_LABEL,
  NO_YEAR_DATA_TEXT,
  showNewerYears,
  showOlderYears,
  stepSummaryYear,
  taxByRate,
  taxRateRowGroups,
  yearFigureTexts,
  yearFigures,
  yearWindow,
  type YearFigureTexts,
} from './annualSummaryRules';
import { type Entry, type Tag, type TaxEntry } from '../foundation/records';
import type { AnnualSummaryState } from './useAnnualSummaryState';

/** Rows drawn when a year is shown, and how many more each time the list nears its end. */
export const FIRST_TAX_ROWS = 15;
export const TAX_ROWS_CHUNK = 40;

/**
 * How many of a year's tax rows to draw. A year can hold hundreds of them; drawing (and later
 * tearing down) them all would hold up every switch of the year, so the list starts with the
 * first rows and grows as it is scrolled towards its end. Without IntersectionObserver every
 * row is drawn.
 */
export function useRowsOnScroll(total: number, year: number) {
  const listRef = useRef<HTMLDivElement>(null);
  const endRef = useRef<HTMLDivElement>(null);
  const canObserve = typeof IntersectionObserver !== 'undefined';
  const [shown, setShown] = useState({ year, count: FIRST_TAX_ROWS });
  // Reset during render, so a new year never draws the previous year's count first.
  if (shown.year !== year) setShown({ year, count: FIRST_TAX_ROWS });
  const count = !canObserve ? total : Math.min(total, shown.year === year ? shown.count : FIRST_TAX_ROWS);

  // A fresh observer per count: it reports at once whether the end is still in reach.
  useEffect(() => {
    const end = endRef.current;
    if (!canObserve || !end || count >= total) return;
    const observer = new IntersectionObserver(
      (records) => {
        if (!records.some((record) => record.isIntersecting)) return;
        observer.disconnect();
        setShown((current) => (current.year === year ? { year, count: current.count + TAX_ROWS_CHUNK } : current));
      },
      { root: listRef.current, rootMargin: '0px 0px 400px 0px' },
    );
    observer.observe(end);
    return () => observer.disconnect();
  }, [canObserve, count, total, year]);

  return { count, listRef, endRef };
}

export interface AnnualSummaryProps {
  tags: readonly Tag[];
  /** From `useAnnualSummaryState` over the ledger's entries and tax entries. */
  state: AnnualSummaryState;
}

const NO_ENTRIES: Entry[] = [];
const NO_TAX_ENTRIES: TaxEntry[] = [];

export function AnnualSummary({ tags, state }: AnnualSummaryProps) {
  const { years, selectedYear: year, selectYear, windowStart, setWindowStart, data } = state;
  const { entriesById } = data;

  const foldedOfYear = data.foldedByYear.get(year) ?? NO_ENTRIES;
  const taxOfYear = data.taxByYear.get(year) ?? NO_TAX_ENTRIES;
  const texts = useMemo(
    () => yearFigureTexts(yearFigures(foldedOfYear, taxOfYear, year)),
    [foldedOfYear, taxOfYear, year],
  );
  const rateGroups = useMemo(() => taxRateRowGroups(taxByRate(taxOfYear)), [taxOfYear]);
  const shownYears = yearWindow(years, windowStart);
  const rows = useRowsOnScroll(taxOfYear.length, year);
  const shownTaxRows = useMemo(() => taxOfYear.slice(0, rows.count), [taxOfYear, rows.count]);

  const step = (by: number) => selectYear((current) => stepSummaryYear(years, current, by));

  return (
    <div className="summary-layout grid gap-6 lg:grid-cols-3 h-[calc(100vh-100px)] px-1">
      <div className="lg:col-span-2 flex flex-col gap-6 min-h-0">
        <section className="card p-4" aria-label="Podsumowanie roczne">
          <div className="flex items-center justify-between">
            <h2 className="text-lg font-extrabold">Podsumowanie roczne</h2>
            <div className="flex items-center gap-2">
              <ArrowButton label="Poprzedni rok" icon={PREV_ARROW_ICON} onClick={() => step(1)} />
              <ArrowButton label="Następny rok" icon={NEXT_ARROW_ICON} onClick={() => step(-1)} />
              <span className="text-sm text-[color:var(--muted)] ml-1">Rok: {year}</span>
            </div>
          </div>
          <div className="grid md:grid-cols-4 gap-3 mt-3">
            <YearFigure label="Przychody (ogółem)" value={texts.income} className="amount-positive" />
            <YearFigure label="Wydatki (ogółem)" value={texts.expenses} className="amount-negative" />
            <YearFigure label="Saldo (ogółem)" value={texts.balance} className={balanceColor(texts)} />
            <YearFigure label="Podatek (suma)" value={texts.tax} className="amount-negative" />
          </div>
        </section>

        <section className="card p-4 flex flex-col flex-1 min-h-0" aria-label={`Wpisy podatkowe w ${year}`}>
          <h2 className="text-lg font-extrabold">Wpisy podatkowe w {year}</h2>
          <div
            key={year}
            ref={rows.listRef}
            className="summary-tax-list space-y-2 mt-3 flex-1 overflow-y-auto overflow-x-hidden pr-2 min-h-0"
            // Nothing inside takes the focus: the list does, so keys scroll it.
            tabIndex={0}
            role="group"
            aria-label="Lista wpisów podatkowych"
          >
            {taxOfYear.length === 0 ? (
              <div className="text-[color:var(--muted)]">{NO_YEAR_DATA_TEXT}</div>
            ) : (
              shownTaxRows.map((tax) => (
                <YearTaxRow key={tax.id} tax={tax} tagNames={linkedEntryTags(tax, entriesById)} tags={tags} />
              ))
            )}
            {rows.count < taxOfYear.length && <div ref={rows.endRef} className="summary-tax-list-end h-px" aria-hidden="true" />}
          </div>
        </section>
      </div>

      <div className="summary-side-column space-y-6 overflow-y-auto custom-scrollbar min-h-0">
        <section className="card p-4" aria-label="Szybkie podsumowanie">
          <h2 className="text-lg font-extrabold">Szybkie podsumowanie</h2>
          <div className="mt-2 text-sm text-[color:var(--muted)]">
            Przychody (ogółem): <span className="amount-positive whitespace-nowrap">{texts.income}</span>
          </div>
          <div className="mt-1 text-sm text-[color:var(--muted)]">
            Wydatki (ogółem): <span className="amount-negative whitespace-nowrap">{texts.expenses}</span>
          </div>
          <div className={`mt-1 text-sm font-semibold whitespace-nowrap ${balanceColor(texts)}`}>Saldo (ogółem): {texts.balance}</div>
          <div className="mt-1 text-sm text-[color:var(--muted)]">
            Podatek (suma): <span className="amount-negative whitespace-nowrap">{texts.tax}</span>
          </div>
        </section>

        <section className="card p-4" aria-label="Dostępne lata">
          <div className="flex items-center justify-between mb-2">
            <h2 className="text-lg font-extrabold">Dostępne lata</h2>
            <div className="flex items-center gap-1">
              <ArrowButton
                label="Poprzednie lata"
                icon={PREV_ARROW_ICON}
                disabled={!shownYears.canShowNewer}
                onClick={() => setWindowStart((start) => showNewerYears(start))}
              />
              <ArrowButton
                label="Następne lata"
                icon={NEXT_ARROW_ICON}
                disabled={!shownYears.canShowOlder}
                onClick={() => setWindowStart((start) => showOlderYears(years, start))}
              />
            </div>
          </div>
          <div className="flex gap-2">
            {shownYears.years.map((shown) => (
              <button
                key={shown}
                type="button"
                className={shown === year ? 'btn btn-green' : 'btn btn-ghost'}
                aria-pressed={shown === year}
                onClick={() => selectYear(() => shown)}
              >
                {shown}
              </button>
            ))}
          </div>
        </section>

        <section className="card p-4 summary-rates-card" aria-label={`Kwoty wg stawek ${year}`}>
          <h2 className="text-lg font-extrabold mb-2">Kwoty wg stawek (podatek do odłożenia) {year}</h2>
          <div className="text-xs mb-2 text-[color:var(--muted)]">
            Suma kwot <strong>podatku do odłożenia</strong> dla każdej stawki. Własne stawki spoza listy pojawią się
            poniżej.
          </div>
          <div className="summary-rates-list mt-2" tabIndex={0} role="group" aria-label="Lista kwot wg stawek">
            {rateGroups.map((group) => (
              <div key={group.label} className={group.label === EXTRA_RATES_LABEL ? 'mb-2 mt-3' : 'mb-2'}>
                <div className="text-sm font-semibold mb-1 text-[color:var(--muted)]">{group.label}</div>
                <div className="space-y-1">
                  {group.rows.map((row) => (
                    <div
                      key={row.rate}
                      className="summary-rate-row flex items-center justify-between rounded-xl border border-white/5 bg-black/10 px-3 py-2"
                    >
                      <span className="font-semibold">{row.rateLabel}</span>
                      <span className="font-extrabold amount-negative">{row.amountText}</span>
                    </div>
                  ))}
                </div>
              </div>
            ))}
          </div>
        </section>
      </div>
    </div>
  );
}

function balanceColor(texts: YearFigureTexts): string {
  return texts.balanceNonNegative ? 'text-[color:var(--ok)]' : 'text-[color:var(--bad)]';
}

function ArrowButton({
  label,
  icon,
  onClick,
  disabled = false,
}: {
  label: string;
  icon: string;
  onClick: () => void;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      className="btn btn-ghost period-navigation-button"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
    >
      <img className="icon-btn" src={icon} alt="" />
    </button>
  );
}

function YearFigure({ label, value, className }: { label: string; value: string; className: string }) {
  // Its length lets the style sheet shrink a long sum to the card's width.
  const style = { '--figure-chars': value.length } as CSSProperties;
  return (
    <div className="card p-4 summary-figure">
      <div className="font-semibold text-sm text-[color:var(--muted)]">{label}</div>
      <div className={`summary-figure-value text-xl font-black mt-1 ${className}`} style={style}>
        {value}
      </div>
    </div>
  );
}

function YearTaxRow({ tax, tagNames, tags }: { tax: TaxEntry; tagNames: readonly string[]; tags: readonly Tag[] }) {
  const texts = taxRowTexts(tax, { withAddedDate: false });
  return (
    <div className="history-row flex items-center justify-between rounded-xl border border-white/5 bg-black/10 px-3 py-2">
      <TaxRowBody texts={texts} tagNames={tagNames} tags={tags} headlineClassName="font-extrabold text-[color:var(--ok)]" />
    </div>
  );
}

export default AnnualSummary;
