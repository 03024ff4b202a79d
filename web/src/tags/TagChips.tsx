import { useMemo, type CSSProperties } from 'react';
import { tagIconComponent } from './tagIconComponent';
import { createTagColorLookup, isChosen } from './tagPicker';
import { type Tag } from '../foundation/records';

export interface TagChipsProps {
  names: readonly string[];
  tags: readonly Tag[];
  onClick?: (name: string) => void;
  filteredTags?: readonly string[];
}

/** A record's tag names as small coloured chips; clickable ones drive the history's tag filters. */
export function TagChips({ names, tags, onClick, filteredTags = [] }: TagChipsProps) {
  const colorOf = useMemo(() => createTagColorLookup(tags), [tags]);
  if (names.length === 0) return null;
  return (
    <>
      {names.map((name, index) => {
        const Icon = tagIconComponent(name);
        const style = { '--tag-color': colorOf(name) } as CSSProperties;
        const content = (
          <>
            <Icon size={12} strokeWidth={2} aria-hidden="true" />
            <span className="transaction-tag-label">{name}</span>
          </>
        );
        if (!onClick) {
          return (
            <span key={`${name}:${index}`} className="transaction-tag" style={style}>
              {content}
            </span>
          );
        }
        const filtered = isChosen(filteredTags, name);
        return (
          <button
            key={`${name}:${index}`}
            type="button"
            className={`transaction-tag transaction-tag-button${filtered ? ' is-filtered' : ''}`}
            style={style}
            aria-pressed={filtered}
            title={`Filtruj po tagu: ${name}`}
            onClick={() => onClick(name)}
          >
            {content}
          </button>
        );
      })}
    </>
  );
}

export default TagChips;
