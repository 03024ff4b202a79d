import { useMemo } from 'react';
import { Dropdown } from '../foundation/Dropdown';
import { TAX_RATE_MENU_LABEL, TAX_RATE_MENU_VALUE, taxRatePresetMenuItems } from './taxRatePresets';

export interface TaxRatePresetMenuProps {
  onPick: (rate: number) => void;
  className?: string;
}

/** The fixed rates under their group headings; the caption always reads "Stawka". */
export function TaxRatePresetMenu({ onPick, className }: TaxRatePresetMenuProps) {
  const items = useMemo(
    () => taxRatePresetMenuItems().map(({ key, text, section }) => ({ key, text, section })),
    [],
  );
  return (
    <Dropdown
      label={TAX_RATE_MENU_LABEL}
      value={TAX_RATE_MENU_VALUE}
      items={items}
      className={className}
      onChange={(key) => onPick(Number(key))}
    />
  );
}

export default TaxRatePresetMenu;
