import { Dropdown } from '../foundation/Dropdown';
import { tagIconComponent } from './tagIconComponent';
import { type Tag } from '../foundation/records';

export interface TagSelectProps {
  tags: readonly Tag[];
  value: string;
  onChange: (name: string) => void;
  className?: string;
}

/** Picks one tag (or none) by name. */
export function TagSelect({ tags, value, onChange, className = '' }: TagSelectProps) {
  return (
    <Dropdown
      label="Wybierz kategorię"
      value={value}
      className={className}
      menuWidth="trigger"
      emptyOption={{ key: '', text: 'Bez kategorii' }}
      items={tags.map((tag) => ({ key: tag.name, text: tag.name, color: tag.color, icon: tagIconComponent(tag.name) }))}
      onChange={(key) => onChange(String(key))}
    />
  );
}

export default TagSelect;
