import { Dropdown, type DropdownItem } from './Dropdown';

export interface SortMenuProps {
  label?: string;
  items: readonly DropdownItem[];
  onSelect: (key: string) => void;
}

/** A command menu: nothing is ever marked chosen, so the caption stays the label. */
export function SortMenu({ label = 'Sortuj', items, onSelect }: SortMenuProps) {
  return <Dropdown label={label} value="" items={items} onChange={(key) => onSelect(String(key))} />;
}

export default SortMenu;
