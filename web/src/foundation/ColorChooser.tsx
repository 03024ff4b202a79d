// The colour chooser of the pages that colour things (tags, goals): a row of swatches, the
// system colour picker with a button to save the colour picked, and the saved colours.
import { Pencil, Plus, X, type LucideIcon } from 'lucide-react';
import { useEffect, useRef, type CSSProperties } from 'react';
import { isHexColor } from './hexColor';
import type { SavedColor } from './records';

const OFF_SCREEN: Partial<CSSStyleDeclaration> = { left: '-9999px', top: '0px', opacity: '0' };

/** The one hidden colour input of the page, laid over a button while the system picker is open. */
export function useSystemColorPicker(onPick: (color: string, done: boolean) => void) {
  const inputRef = useRef<HTMLInputElement | null>(null);
  const onPickRef = useRef(onPick);
  useEffect(() => {
    onPickRef.current = onPick;
  });

  useEffect(() => {
    const input = document.createElement('input');
    input.type = 'color';
    input.className = 'tag-color-input';
    input.setAttribute('aria-hidden', 'true');
    input.tabIndex = -1;
    Object.assign(input.style, {
      position: 'fixed',
      width: '1px',
      height: '1px',
      pointerEvents: 'auto',
      zIndex: '2147483647',
      ...OFF_SCREEN,
    });
    const onInput = () => onPickRef.current(input.value.toLowerCase(), false);
    const onChange = () => {
      onPickRef.current(input.value.toLowerCase(), true);
      Object.assign(input.style, OFF_SCREEN);
    };
    // Closed without a change: the input must not stay, invisible, over the page's controls.
    const onClose = () => {
      Object.assign(input.style, OFF_SCREEN);
    };
    input.addEventListener('input', onInput);
    input.addEventListener('change', onChange);
    input.addEventListener('blur', onClose);
    input.addEventListener('cancel', onClose);
    document.body.appendChild(input);
    inputRef.current = input;
    return () => {
      input.removeEventListener('input', onInput);
      input.removeEventListener('change', onChange);
      input.removeEventListener('blur', onClose);
      input.removeEventListener('cancel', onClose);
      input.remove();
      inputRef.current = null;
    };
  }, []);

  return (button: HTMLElement, current: string) => {
    const input = inputRef.current;
    if (!input) return;
    try {
      const preset = current.toLowerCase();
      input.value = isHexColor(preset) ? preset : '#000000';
      const rect = button.getBoundingClientRect();
      Object.assign(input.style, {
        left: `${Math.max(0, Math.trunc(rect.left))}px`,
        top: `${Math.max(0, Math.trunc(rect.top))}px`,
        width: `${Math.max(8, Math.trunc(rect.width))}px`,
        height: `${Math.max(8, Math.trunc(rect.height))}px`,
        opacity: '0.01',
        visibility: 'visible',
      });
      void input.offsetWidth;
      const openByClick = () => {
        input.focus();
        input.click();
      };
      if (typeof input.showPicker === 'function') {
        requestAnimationFrame(() => {
          try {
            input.showPicker();
          } catch {
            openByClick();
          }
        });
      } else {
        openByClick();
      }
    } catch {
      // The picker is a convenience; the swatches still work.
    }
  };
}

/** A fixed colour offered first; a named one is titled with its name. */
export type Swatch = string | { name: string; value: string };

export interface ColorChooserProps {
  color: string;
  onColor: (color: string) => void;
  swatches: readonly Swatch[];
  /** Whether the colour last picked in the system picker may be saved now. */
  canSaveColor: boolean;
  savedColors: readonly SavedColor[];
  onSaveColor: () => void;
  onDeleteSaved: (color: SavedColor) => void;
  /** Opens the system colour picker over the button. */
  onOpenPicker: (button: HTMLElement) => void;
  /** Accessible name of the button that opens the system colour picker. */
  customColorLabel: string;
  /** Label of the button that saves the picked colour. */
  saveColorLabel?: string;
  /** Icon of a saved colour's delete button. */
  deleteSavedIcon?: LucideIcon;
  /** Extra class of the chooser, for the page's sizes. */
  className?: string;
}

/** Swatches, the system colour picker and the saved colours of a page that colours things. */
export function ColorChooser(props: ColorChooserProps) {
  const { color, onColor, swatches, savedColors } = props;
  const current = color.toLowerCase();
  const saveLabel = props.saveColorLabel ?? 'Zapisz wybrany kolor';
  const DeleteIcon = props.deleteSavedIcon ?? X;
  return (
    <div className={`tag-color-choice flex flex-wrap items-center gap-2${props.className ? ` ${props.className}` : ''}`}>
      {swatches.map((swatch, i) => {
        const value = typeof swatch === 'string' ? swatch : swatch.value;
        const chosen = value.toLowerCase() === current;
        return (
          <button
            key={value}
            type="button"
            className={`tag-swatch${chosen ? ' is-selected' : ''}`}
            style={{ '--swatch-color': value } as CSSProperties}
            title={typeof swatch === 'string' ? undefined : swatch.name}
            aria-label={typeof swatch === 'string' ? `Wybierz kolor ${i + 1}` : swatch.name}
            aria-pressed={chosen}
            onClick={() => onColor(value)}
          />
        );
      })}
      <button
        type="button"
        className="btn btn-icon-action tag-color-save"
        title={saveLabel}
        aria-label={saveLabel}
        disabled={!props.canSaveColor}
        onClick={props.onSaveColor}
      >
        <Plus size={15} aria-hidden="true" />
      </button>
      <span className="tag-color-bar" style={{ '--swatch-color': color } as CSSProperties} aria-hidden="true" />
      <button
        type="button"
        className="btn btn-icon-action btn-icon-edit tag-color-custom"
        title="Wybierz własny kolor"
        aria-label={props.customColorLabel}
        onClick={(event) => props.onOpenPicker(event.currentTarget)}
      >
        <Pencil size={15} aria-hidden="true" />
      </button>
      {savedColors.length > 0 && (
        <div className="tag-saved-colors flex flex-wrap items-center gap-2 w-full">
          <span className="text-xs tag-muted">Zapisane kolory:</span>
          {savedColors.map((saved, index) => (
            <span key={`${saved.value}:${index}`} className="tag-saved-color relative inline-flex">
              <button
                type="button"
                className={`tag-swatch${saved.value.toLowerCase() === current ? ' is-selected' : ''}`}
                style={{ '--swatch-color': saved.value } as CSSProperties}
                title={saved.name}
                aria-label={saved.name}
                onClick={() => onColor(saved.value)}
              />
              <button
                type="button"
                className="btn btn-icon-action btn-icon-delete custom-color-delete"
                title={`Usuń kolor ${saved.name}`}
                aria-label={`Usuń kolor ${saved.name}`}
                onClick={() => props.onDeleteSaved(saved)}
              >
                <DeleteIcon size={10} aria-hidden="true" />
              </button>
            </span>
          ))}
        </div>
      )}
    </div>
  );
}
