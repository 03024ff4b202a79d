import { ChevronDown, Pencil, Plus, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { appConfirmDeleteIfPresent } from '../foundation/dialogs';
import { emitAppEvent } from '../foundation/events';
import { usePopupMenu } from '../foundation/usePopupMenu';
import { useSyncedStoredList } from '../foundation/useSyncedStoredList';
import {
  createDescriptionPresetStore,
  DEFAULT_QUICK_DESCRIPTIONS,
  deletePresetQuestion,
  normalizeDescriptionPresets,
  presetAmountText,
  presetHasAmount,
  removePreset,
  sortPresetsForMenu,
  type DescriptionPreset,
} from './quickDescriptions';
import { type EntryType } from '../foundation/records';

export const QUICK_DESCRIPTION_MENU_MAX_HEIGHT = 320;

export interface QuickDescriptionPickerProps {
  value: string;
  onChange: (text: string) => void;
  onRequestQuickAdd?: (desc: string, lastAmount?: number, lastType?: EntryType) => void;
  onEditPreset?: (desc: string, lastAmount?: number, lastType?: EntryType) => void;
}

/** Description field with a menu of the budget's saved descriptions and the built-in ones. */
export function QuickDescriptionPicker({ value, onChange, onRequestQuickAdd, onEditPreset }: QuickDescriptionPickerProps) {
  const [presets, setPresets] = useSyncedStoredList(
    createDescriptionPresetStore,
    'desc_presets_sync',
    normalizeDescriptionPresets,
  );
  const [popupOpen, setPopupOpen] = useState(false);
  const [popupText, setPopupText] = useState('');
  // The menu and the new-description box open on the side of the field with room for them (the
  // edit dialog scrolls, so below is often cut off); a press outside closes the box too.
  const { wrapperRef, open, setOpen, toggle: toggleMenu, zIndex, placement } = usePopupMenu({
    menuMaxHeight: QUICK_DESCRIPTION_MENU_MAX_HEIGHT,
    placedWhile: popupOpen,
    onOutsidePress: () => setPopupOpen(false),
  });
  const sideClasses = placement.side === 'bottom' ? 'top-full mt-2' : 'bottom-full mb-2';
  const withQuickAdd = Boolean(onRequestQuickAdd);

  const choosePreset = (preset: DescriptionPreset) => {
    if (onRequestQuickAdd) {
      if (presetHasAmount(preset)) onRequestQuickAdd(preset.desc, preset.lastAmount, preset.lastType);
      else onRequestQuickAdd(preset.desc);
    } else {
      onChange(preset.desc);
    }
    setOpen(false);
  };

  const deletePreset = async (desc: string) => {
    setOpen(false);
    const confirmed = await appConfirmDeleteIfPresent(deletePresetQuestion(desc));
    if (!confirmed) return;
    const next = removePreset(presets, desc);
    setPresets(next);
    try {
      emitAppEvent('desc_presets_sync', next);
    } catch {
      // Other pickers catch up at their next mount.
    }
  };

  const confirmPopup = () => {
    const text = popupText.trim();
    if (!text) return;
    if (onRequestQuickAdd) {
      onRequestQuickAdd(text);
    } else {
      onChange(text);
      setPopupText('');
    }
    setPopupOpen(false);
    setOpen(false);
  };

  const sorted = sortPresetsForMenu(presets);

  return (
    <div ref={wrapperRef} className="date-wrap relative edit-description-picker" style={open || popupOpen ? { zIndex } : undefined}>
      <input
        className="input pr-10"
        placeholder="Opis"
        spellCheck={false}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      <button type="button" className="date-btn" title="Szybki opis" aria-label="Wybierz zapisany opis" onClick={toggleMenu}>
        <ChevronDown size={16} aria-hidden="true" />
      </button>
      {open && (
        <div
          className={`dropdown quick-description-menu absolute left-0 ${sideClasses} min-w-full overflow-auto`}
          style={{ maxHeight: placement.maxHeight }}
        >
          <div className="quick-description-heading">Szybki opis</div>
          <button
            type="button"
            className="quick-description-add w-full flex items-center gap-2 text-left px-2 py-1.5 rounded-md"
            onClick={() => {
              setPopupText(value.trim());
              setPopupOpen(true);
            }}
          >
            <Plus size={15} className="quick-description-plus" aria-hidden="true" />
            {withQuickAdd ? 'Dodaj własny (z transakcją)' : 'Dodaj własny'}
          </button>
          {sorted.length > 0 && (
            <>
              <div className="quick-description-heading">Twoje</div>
              {sorted.map((preset, index) => (
                <div key={`${preset.desc}:${index}`} className="quick-description-row flex items-center gap-1">
                  <button
                    type="button"
                    className="quick-description-content flex flex-col items-start text-left px-2 py-1.5 rounded-md min-w-0"
                    title={preset.desc}
                    onClick={() => choosePreset(preset)}
                  >
                    <span className="truncate max-w-full">{preset.desc}</span>
                    {presetHasAmount(preset) && (
                      <small className={preset.lastType === 'income' ? 'amount-positive' : 'amount-negative'}>
                        {presetAmountText(preset)}
                      </small>
                    )}
                  </button>
                  <button
                    type="button"
                    className="btn btn-icon-action quick-description-icon quick-description-pencil"
                    title="Edytuj nazwę opisu"
                    aria-label="Edytuj nazwę opisu"
                    onClick={() => {
                      onEditPreset?.(preset.desc, preset.lastAmount, preset.lastType);
                      setOpen(false);
                    }}
                  >
                    <Pencil size={14} aria-hidden="true" />
                  </button>
                  <button
                    type="button"
                    className="btn btn-icon-action quick-description-icon quick-description-trash"
                    title="Usuń"
                    aria-label={`Usuń opis ${preset.desc}`}
                    onClick={() => void deletePreset(preset.desc)}
                  >
                    <Trash2 size={14} aria-hidden="true" />
                  </button>
                </div>
              ))}
            </>
          )}
          <div className="quick-description-heading">Domyślne</div>
          {DEFAULT_QUICK_DESCRIPTIONS.map((desc) => (
            <button
              key={desc}
              type="button"
              className="w-full text-left px-2 py-1.5 rounded-md"
              onClick={() => {
                onChange(desc);
                setOpen(false);
              }}
            >
              {desc}
            </button>
          ))}
        </div>
      )}
      {popupOpen && (
        <div
          className={`card quick-description-popup absolute left-0 ${sideClasses} p-3 overflow-auto`}
          style={{ maxHeight: placement.maxHeight }}
          role="group"
          aria-label="Nowy opis"
        >
          <div className="font-semibold text-sm">
            {withQuickAdd ? 'Nowy opis (zostanie dodany jako transakcja)' : 'Dodaj własny opis'}
          </div>
          <input
            className="input mt-2 w-full"
            placeholder="np. Bilety PKP"
            autoFocus
            value={popupText}
            onChange={(event) => setPopupText(event.target.value)}
          />
          <div className="mt-2 flex justify-end gap-2">
            <button type="button" className="btn btn-ghost" onClick={() => setPopupOpen(false)}>
              Anuluj
            </button>
            <button type="button" className="btn btn-green" onClick={confirmPopup}>
              Dalej
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

export default QuickDescriptionPicker;
