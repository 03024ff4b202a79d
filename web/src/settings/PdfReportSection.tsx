// The settings section "Raporty PDF": the report's period pickers, the button that makes the
// report and the budget's two report options.
import { MONTH_NAMES_PL } from '../foundation/dates';
import { Dropdown, type DropdownItem } from '../foundation/Dropdown';
import type { Entry, Tag, TaxEntry } from '../foundation/records';
import type { ReportOptionsState } from '../report/reportOptions';
import { REPORT_RANGE_ITEMS, type ReportRange } from '../report/reportPeriod';
import { reportPicker, type ReportPeriodState } from '../report/reportPeriodState';
import { SettingsRow, SettingsSection } from './SettingsPage';

export interface PdfReportSectionProps {
  period: ReportPeriodState;
  options: ReportOptionsState;
  /** The years with data, newest first. */
  years: readonly number[];
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
  tags: readonly Tag[];
  /** The logo printed in the report's header, from the application's own origin. */
  logoUrl: string;
}

const MONTH_ITEMS: DropdownItem[] = MONTH_NAMES_PL.map((name, index) => ({ key: index, text: name }));
const QUARTER_ITEMS: DropdownItem[] = [1, 2, 3, 4].map((q) => ({ key: q, text: `Q${q}` }));
const HALF_ITEMS: DropdownItem[] = [1, 2].map((h) => ({ key: h, text: `H${h}` }));
const MONTH_MENU_MAX_HEIGHT = 440;

function YesNoButtons({ value, onChoose }: { value: boolean; onChoose: (on: boolean) => void }) {
  return [true, false].map((option) => (
    <button
      key={String(option)}
      type="button"
      className={option === value ? 'btn btn-ghost button-style-option is-selected' : 'btn btn-ghost button-style-option'}
      aria-pressed={option === value}
      onClick={() => onChoose(option)}
    >
      {option ? 'Tak' : 'Nie'}
    </button>
  ));
}

/** Makes the report; the report code and the PDF writer load on the first click. */
async function startReport(props: PdfReportSectionProps): Promise<void> {
  const { generatePdfReport } = await import('../report/generatePdfReport');
  await generatePdfReport({
    entries: props.entries,
    taxEntries: props.taxEntries,
    tags: props.tags,
    picker: reportPicker(props.period),
    includeCharts: props.options.includeCharts,
    includeTaxes: props.options.includeTaxes,
    logoUrl: props.logoUrl,
  });
}

export function PdfReportSection(props: PdfReportSectionProps) {
  const { period, options, years } = props;

  return (
    <SettingsSection id="settings-reports" title="Raporty PDF" line="Wybierz zakres danych do wygenerowania.">
      <div className="pdf-controls settings-pdf-controls">
        <Dropdown
          label="Zakres"
          ariaLabel="Zakres"
          nameWithChoice
          value={period.reportRange}
          items={REPORT_RANGE_ITEMS}
          onChange={(key) => period.setReportRange(key as ReportRange)}
        />
        <Dropdown
          label="Rok"
          ariaLabel="Rok"
          nameWithChoice
          value={period.reportYear}
          items={years.map((year) => ({ key: year, text: String(year) }))}
          onChange={(key) => period.setReportYear(Number(key))}
        />
        {period.reportRange === 'month' && (
          <Dropdown
            label="Miesiąc"
            ariaLabel="Miesiąc"
            nameWithChoice
            value={period.reportMonth}
            items={MONTH_ITEMS}
            menuMaxHeight={MONTH_MENU_MAX_HEIGHT}
            onChange={(key) => period.setReportMonth(Number(key))}
          />
        )}
        {period.reportRange === 'quarter' && (
          <Dropdown
            label="Kwartał"
            ariaLabel="Kwartał"
            nameWithChoice
            value={period.reportQuarter}
            items={QUARTER_ITEMS}
            onChange={(key) => period.setReportQuarter(Number(key))}
          />
        )}
        {period.reportRange === 'half' && (
          <Dropdown
            label="Półrocze"
            ariaLabel="Półrocze"
            nameWithChoice
            value={period.reportHalf}
            items={HALF_ITEMS}
            onChange={(key) => period.setReportHalf(Number(key))}
          />
        )}
        <div className="settings-report-action">
          {/* A failed report is not caught here: it reaches the error overlay. */}
          <button type="button" className="btn btn-green" onClick={() => startReport(props)}>
            Generuj PDF
          </button>
        </div>
      </div>
      <SettingsRow
        title="Wykresy kołowe"
        line="Dołącz wykresy kołowe do generowanych raportów PDF."
        controlLabel="Dołącz wykresy kołowe do raportów PDF"
        controlClassName="button-style-options"
      >
        <YesNoButtons value={options.includeCharts} onChoose={options.chooseCharts} />
      </SettingsRow>
      <SettingsRow
        title="Podatki"
        line="Dołącz podsumowania, wpisy i wykresy podatkowe do generowanych raportów PDF."
        controlLabel="Dołącz podatki do raportów PDF"
        controlClassName="button-style-options"
      >
        <YesNoButtons value={options.includeTaxes} onChoose={options.chooseTaxes} />
      </SettingsRow>
    </SettingsSection>
  );
}
