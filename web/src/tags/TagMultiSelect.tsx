import { DEFAULT_MENU_MAX_HEIGHT } from '../foundation/dropdownPlacement';
import { usePopupMenu } from '../foundation/usePopupMenu';
import { tagIconComponent } from './tagIconComponent';
import { useGrowingCount } from '../foundation/useGrowingCount';
import { tagIndex } from './tagIndex';
import { chosenKeys, pickerCaption, toggleTagName } from './tagPicker';
import { type Tag } from '../foundation/records';

export interface TagMultiSelectProps {
  tags: readonly Tag[];
  value: readonly string[];
  onChange: (names: string[]) => void;
  className?: string;
}

const MENU_LIMIT = DEFAULT_MENU_MAX_HEIGHT;
/** Options drawn when the menu opens, and how many more as it is scrolled towards its end. */
export const FIRST_TAG_OPTIONS = 80;
export const TAG_OPTIONS_CHUNK = 80;

/** Menu in which any number of tags of an entry are chosen; the caller holds the value. */
export function TagMultiSelect({ tags, value, onChange, className = '' }: TagMultiSelectProps) {
  // Escape closes this menu (its views ask for it).
  const { wrapperRef, triggerRef, open, toggle: toggleOpen, zIndex, placement } = usePopupMenu({ menuMaxHeight: MENU_LIMIT, closeOnEscape: true });

  const { count: optionsShown, more: moreOptions, endRef: optionsEndRef } = useGrowingCount(tags.length, zIndex, {
    first: FIRST_TAG_OPTIONS,
    chunk: TAG_OPTIONS_CHUNK,
  });
  const chosen = open ? chosenKeys(value) : null;
  const keys = tagIndex(tags).keys;

  const menuClasses = [
    'dropdown tag-multi-select-menu overflow-auto overflow-x-hidden min-w-full absolute left-0',
    placement.side === 'bottom' ? 'top-full mt-2' : 'bottom-full mb-2',
  ].join(' ');

  return (
    <div
      ref={wrapperRef}
      className={`tag-multi-select relative ${className}`}
      style={open ? { zIndex } : undefined}
    >
      <button
        ref={triggerRef}
        type="button"
        className="btn btn-ghost tag-multi-select-trigger w-full min-w-[6.5rem] min-h-10 px-3 py-2 flex items-center justify-between"
        aria-label="Wybierz kategorię"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={toggleOpen}
      >
        <span className="truncate">{pickerCaption(tags, value)}</span>
        <span className="ml-2 shrink-0" aria-hidden="true">
          {open ? '▴' : '▾'}
        </span>
      </button>
      {open && (
        <div
          className={menuClasses}
          style={{ maxHeight: placement.maxHeight }}
          role="listbox"
          aria-label="Wybierz kategorię"
          aria-multiselectable="true"
        >
          <button type="button" className="tag-multi-select-clear w-full text-left px-2 py-1.5 rounded-md" onClick={() => onChange([])}>
            Wyczyść tagi
          </button>
          {tags.slice(0, optionsShown).map((tag, i) => {
            const selected = chosen !== null && chosen.has(keys[i]);
            const Icon = tagIconComponent(tag.name);
            return (
              <button
                key={tag.name}
                type="button"
                role="option"
                aria-selected={selected}
                className={`tag-multi-select-option w-full flex items-center gap-2 text-left px-2 py-1.5 rounded-md${selected ? ' is-selected' : ''}`}
                onClick={() => onChange(toggleTagName(value, tag.name))}
              >
                <span
                  className={`tag-multi-select-check${selected ? ' is-selected' : ''}`}
                  style={selected ? { background: tag.color, borderColor: tag.color } : undefined}
                  aria-hidden="true"
                >
                  {selected ? '✓' : ''}
                </span>
                <Icon size={15} color={tag.color} aria-hidden="true" />
                <span className="tag-multi-select-dot" style={{ background: tag.color }} aria-hidden="true" />
                <span className="truncate">{tag.name}</span>
              </button>
            );
          })}
          {moreOptions && <div ref={optionsEndRef} aria-hidden="true" style={{ height: 1 }} />}
        </div>
      )}
    </div>
  );
}

export default TagMultiSelect;
