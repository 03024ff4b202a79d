import type { ComponentType } from 'react';
import { usePopupMenu } from './usePopupMenu';

export type DropdownKey = string | number;

export interface DropdownIconProps {
  size?: number | string;
  strokeWidth?: number | string;
  color?: string;
  className?: string;
  'aria-hidden'?: boolean | 'true' | 'false';
}

export interface DropdownItem {
  key: DropdownKey;
  text: string;
  icon?: ComponentType<DropdownIconProps>;
  color?: string;
  section?: string;
}

export interface DropdownEmptyOption {
  key: DropdownKey;
  text: string;
}

export interface DropdownProps {
  label: string;
  value: DropdownKey | null | undefined;
  items: readonly DropdownItem[];
  onChange: (key: DropdownKey) => void;
  className?: string;
  ariaLabel?: string;
  /** The trigger's name is `ariaLabel` followed by the caption ("Zakres: Miesiąc"), so the choice is heard too. */
  nameWithChoice?: boolean;
  menuWidth?: 'content' | 'trigger';
  menuMaxHeight?: number;
  emptyOption?: DropdownEmptyOption;
}

function ItemMarks({ icon: Icon, color }: { icon?: DropdownItem['icon']; color?: string }) {
  return (
    <>
      {Icon && <Icon size={15} strokeWidth={1.8} color={color} className="shrink-0" aria-hidden="true" />}
      {color && (
        <span
          className="dropdown-dot inline-block w-2.5 h-2.5 rounded-full shrink-0"
          style={{ background: color }}
          aria-hidden="true"
        />
      )}
    </>
  );
}

/** The one list-box control of the application: pickers, sort and filter menus. */
export function Dropdown({
  label,
  value,
  items,
  onChange,
  className = '',
  ariaLabel,
  nameWithChoice = false,
  menuWidth = 'content',
  menuMaxHeight,
  emptyOption,
}: DropdownProps) {
  const { wrapperRef, open, setOpen, toggle, zIndex, placement } = usePopupMenu({ menuMaxHeight });

  const choose = (key: DropdownKey) => {
    onChange(key);
    setOpen(false);
  };

  const selected = items.find((item) => item.key === value);
  const caption = selected?.text ? selected.text : label;
  const triggerName = nameWithChoice && ariaLabel && caption !== ariaLabel ? `${ariaLabel}: ${caption}` : ariaLabel;

  const menuClasses = [
    'dropdown max-h-80 overflow-auto overflow-x-hidden',
    menuWidth === 'trigger' ? 'min-w-full' : 'min-w-max',
    'absolute left-0',
    placement.side === 'bottom' ? 'top-full mt-2' : 'bottom-full mb-2',
  ].join(' ');

  const optionClass = (isSelected: boolean) =>
    `dropdown-option w-full flex items-center gap-2 text-left px-2 py-1.5 rounded-md${isSelected ? ' is-selected' : ''}`;

  let previousSection: string | undefined;

  return (
    <div ref={wrapperRef} className={`relative z-40 ${className}`} style={open ? { zIndex } : undefined}>
      <button
        type="button"
        className="btn btn-ghost w-full h-10 px-3 py-2 min-w-[6.5rem] flex items-center justify-between"
        aria-label={triggerName}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={toggle}
      >
        <span className="flex items-center gap-2 min-w-0">
          {selected?.text && <ItemMarks icon={selected.icon} color={selected.color} />}
          <span className="truncate">{caption}</span>
        </span>
        <span className="ml-2 shrink-0" aria-hidden="true">
          ▾
        </span>
      </button>
      {open && (
        <div className={menuClasses} style={{ maxHeight: placement.maxHeight }} role="listbox" aria-label={ariaLabel ?? label}>
          {emptyOption && (
            <button
              type="button"
              role="option"
              aria-selected={value === emptyOption.key}
              className={optionClass(value === emptyOption.key)}
              onClick={() => choose(emptyOption.key)}
            >
              <span className="truncate">{emptyOption.text}</span>
            </button>
          )}
          {items.map((item, index) => {
            const heading = item.section && item.section !== previousSection ? item.section : null;
            previousSection = item.section;
            const isSelected = item.key === value;
            return (
              <div key={`${typeof item.key}:${String(item.key)}:${index}`} role="presentation">
                {heading && (
                  <div className="dropdown-section px-2 py-1.5 font-semibold text-sm opacity-80" role="presentation">
                    {heading}
                  </div>
                )}
                <button
                  type="button"
                  role="option"
                  aria-selected={isSelected}
                  className={optionClass(isSelected)}
                  onClick={() => choose(item.key)}
                >
                  <ItemMarks icon={item.icon} color={item.color} />
                  <span className="truncate">{item.text}</span>
                </button>
              </div>
            );
          })}
        </div>
      )}
    </div>
  );
}

export default Dropdown;
