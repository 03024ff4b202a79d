// The fixed tax rates the tax form offers and the annual report always lists.

export interface TaxRatePresetOption {
  label: string;
  value: number;
}

export interface TaxRatePresetGroup {
  label: string;
  options: readonly TaxRatePresetOption[];
}

export const TAX_RATE_PRESETS: readonly TaxRatePresetGroup[] = [
  {
    label: 'VAT',
    options: [
      { label: '23% – stawka podstawowa', value: 23 },
      { label: '8% – usługi/towary obniżone (np. remonty, budownictwo mieszk.)', value: 8 },
      { label: '5% – żywność, książki, smoczki, nośniki', value: 5 },
      { label: '0% – eksport, WDT', value: 0 },
    ],
  },
  {
    label: 'PIT / inne',
    options: [
      { label: '12% – PIT do 120 000 zł', value: 12 },
      { label: '32% – PIT (tylko nadwyżka powyżej 120 000 zł)', value: 32 },
      { label: '19% – podatek liniowy', value: 19 },
      { label: '4% – danina solidarnościowa (powyżej 1 mln zł)', value: 4 },
    ],
  },
];

export const TAX_RATE_PRESET_VALUES: readonly number[] = TAX_RATE_PRESETS.flatMap((group) =>
  group.options.map((option) => option.value),
);

const presetValueSet = new Set<number>(TAX_RATE_PRESET_VALUES);

export function isPresetRate(rate: number): boolean {
  return presetValueSet.has(rate);
}

/** The menu's caption never changes: its value is always "". */
export const TAX_RATE_MENU_LABEL = 'Stawka';
export const TAX_RATE_MENU_VALUE = '';

export interface TaxRatePresetMenuItem {
  key: number;
  text: string;
  /** Group heading; the dropdown draws a heading where it changes. */
  section: string;
  value: number;
}

/** Items of the rate menu, in table order. */
export function taxRatePresetMenuItems(): TaxRatePresetMenuItem[] {
  return TAX_RATE_PRESETS.flatMap((group) =>
    group.options.map((option) => ({
      key: option.value,
      text: option.label,
      section: group.label,
      value: option.value,
    })),
  );
}

/** What the rate field receives when a preset is picked ("23", "8", "0"). */
export function rateFieldText(rate: number): string {
  return String(rate);
}
