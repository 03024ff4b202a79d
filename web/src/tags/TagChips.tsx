import { useMemo, type CSSProperties } from 'react';
import { useGrowingCount } from '../foundation/useGrowingCount';
import { tagIconComponent } from './tagIconComponent';
import { createTagColorLookup, isChosen } from './tagPicker';
import { type Tag } from '../foundation/records';

export interface TagChipsProps {
  names: readonly string[];
  tags: readonly Tag[];
  onClick?: (name: string) => void;
  filteredTags?: readonly string[];
}

/** Chips drawn at first, and how many more each time their end comes near. */
export const FIRST_TAG_CHIPS = 60;
export const TAG_CHIPS_CHUNK = 300;

/**
 * A record's tag names as small coloured chips; clickable ones drive the history's tag filters.
 * A record may carry thousands of names: they are drawn a few lines at a time as they come into
 * view, so that such a record costs no more to show than an ordinary one.
 */
export function TagChips({ names, tags, onClick, filteredTags = [] }: TagChipsProps) {
  const colorOf = useMemo(() => createTagColorLookup(tags), [tags]);
  const { count, more, endRef } = useGrowingCount<HTMLSpanElement>(names.length, null, { first: FIRST_TAG_CHIPS, chunk: TAG_CHIPS_CHUNK });
  if (names.length === 0) return null;
  return (
    <>
      {names.slice(0, count).map((name, index) => {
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
      {more && <span ref={endRef} className="transaction-tags-more" aria-hidden="true" />}
    </>
  );
}

export default TagChips;
