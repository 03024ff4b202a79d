import { Dropdown, type DropdownItem } from '../foundation/Dropdown';
import type { Entry } from '../ledger/entry';
import { MONTH_NAMES_PL } from '../ledger/viewedMonth';
import { SettingsRow, SettingsSection } from '../settings/SettingsPage';
import type { Tag } from '../tags/tagModel';
import type { TaxEntry } from '../taxes/taxEntry';
import { REPORT_RANGE_ITEMS, type ReportPickerState, type ReportRange } from './reportPeriod';
import type { ReportSettings } from './useReportSettings';

export interface PdfReportSectionProps {
  settings: ReportSettings;
  /** The years with data, newest first. */
  years: readonly number[];
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
  tags: readonly Tag[];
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

/** Makes the report; the writer and the report code load on the first click. */
async function startReport(props: PdfReportSectionProps): Promise<void> {
  const { generatePdfReport } = await import('./generatePdfReport');
  const { settings } = props;
  await generatePdfReport({
    entries: props.entries,
    taxEntries: props.taxEntries,
    tags: props.tags,
    picker: settings.picker,
    includeCharts: settings.includeCharts,
    includeTaxes: settings.includeTaxes,
  });
}

export function PdfReportSection(props: PdfReportSectionProps) {
  const { settings, years } = props;
  const { picker } = settings;
  const set = (change: Partial<ReportPickerState>) => settings.setPicker((state) => ({ ...state, ...change }));

  return (
    <SettingsSection id="settings-reports" title="Raporty PDF" line="Wybierz zakres danych do wygenerowania.">
      <div className="pdf-controls settings-pdf-controls">
        <Dropdown
          label="Zakres"
          ariaLabel="Zakres"
          value={picker.range}
          items={REPORT_RANGE_ITEMS}
          onChange={(key) => set({ range: key as ReportRange })}
        />
        <Dropdown
          label="Rok"
          ariaLabel="Rok"
          value={picker.year}
          items={years.map((year) => ({ key: year, text: String(year) }))}
          onChange={(key) => set({ year: Number(key) })}
        />
        {picker.range === 'month' && (
          <Dropdown
            label="Miesiąc"
            ariaLabel="Miesiąc"
            value={picker.month}
            items={MONTH_ITEMS}
            menuMaxHeight={MONTH_MENU_MAX_HEIGHT}
            onChange={(key) => set({ month: Number(key) })}
          />
        )}
        {picker.range === 'quarter' && (
          <Dropdown
            label="Kwartał"
            ariaLabel="Kwartał"
            value={picker.quarter}
            items={QUARTER_ITEMS}
            onChange={(key) => set({ quarter: Number(key) })}
          />
        )}
        {picker.range === 'half' && (
          <Dropdown
            label="Półrocze"
            ariaLabel="Półrocze"
            value={picker.half}
            items={HALF_ITEMS}
            onChange={(key) => set({ half: Number(key) })}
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
        <YesNoButtons value={settings.includeCharts} onChoose={settings.chooseCharts} />
      </SettingsRow>
      <SettingsRow
        title="Podatki"
        line="Dołącz podsumowania, wpisy i wykresy podatkowe do generowanych raportów PDF."
        controlLabel="Dołącz podatki do raportów PDF"
        controlClassName="button-style-options"
      >
        <YesNoButtons value={settings.includeTaxes} onChoose={settings.chooseTaxes} />
      </SettingsRow>
    </SettingsSection>
  );
}
