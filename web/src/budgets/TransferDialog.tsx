import { ArrowLeftRight, Pencil } from 'lucide-react';
import { useRef, type FormEvent } from 'react';
import { DateInput } from '../foundation/DateInput';
import { Dropdown } from '../foundation/Dropdown';
import { useModalFocus } from '../foundation/useModalFocus';
import type { Account } from '../foundation/storage';
import type { Entry } from '../foundation/records';
import { canSubmitTransfer, transferTargets } from './transferDialogState';
import type { TransfersState } from './useTransfers';

export interface TransferDialogProps {
  transfers: Pick<TransfersState, 'dialog' | 'setAmountText' | 'setTargetId' | 'setDate' | 'closeDialog' | 'submitTransfer'>;
  accounts: readonly Account[];
  activeAccountId: string;
  /** The active budget's entries, for the edited transfer's description. */
  entries: readonly Entry[];
}

/** "Przelew między budżetami": a new transfer from the active budget, or the edit of one pair. */
export function TransferDialog({ transfers, accounts, activeAccountId, entries }: TransferDialogProps) {
  const { dialog, setAmountText, setTargetId, setDate, closeDialog, submitTransfer } = transfers;
  const backdropRef = useRef<HTMLDivElement>(null);
  useModalFocus(backdropRef, { open: dialog.open });
  if (!dialog.open) return null;
  const editing = dialog.editedTransferId !== null;
  const active = accounts.find((a) => a.id === activeAccountId);
  const editedDesc = editing ? entries.find((e) => e.linkedTransferId === dialog.editedTransferId)?.desc ?? '' : '';

  const submit = (event: FormEvent) => {
    event.preventDefault();
    submitTransfer();
  };

  return (
    <div ref={backdropRef} className="transfer-dialog-backdrop fixed inset-0 z-50 flex items-center justify-center bg-black/60">
      <form
        className="card transfer-dialog w-[92vw] max-w-[520px] p-5"
        role="dialog"
        aria-modal="true"
        aria-labelledby="transfer-dialog-title"
        onSubmit={submit}
      >
        <div className="flex items-center gap-2">
          <ArrowLeftRight size={20} aria-hidden="true" />
          <h2 id="transfer-dialog-title" className="text-lg font-extrabold">
            {editing ? 'Edytuj przelew' : 'Przelew między budżetami'}
          </h2>
        </div>
        <p className="text-[color:var(--muted)] mt-1 text-sm">
          {editing ? (
            <strong>{editedDesc}</strong>
          ) : (
            <>
              Z budżetu: <strong>{active?.name ?? ''}</strong>
            </>
          )}
        </p>
        <div className="mt-4 grid gap-3">
          {!editing && (
            <Dropdown
              label="Wybierz budżet docelowy"
              ariaLabel="Budżet docelowy"
              value={dialog.targetId}
              items={transferTargets(accounts, activeAccountId).map((a) => ({ key: a.id, text: a.name }))}
              onChange={(key) => setTargetId(String(key))}
              menuWidth="trigger"
              menuMaxHeight={240}
            />
          )}
          <input
            className="input"
            aria-label="Kwota przelewu"
            placeholder="Kwota"
            inputMode="decimal"
            value={dialog.amountText}
            onChange={(event) => setAmountText(event.target.value)}
          />
          <DateInput ariaLabel="Data" value={dialog.date} onChange={(change) => setDate(change.target.value)} />
          {dialog.error && (
            <div className="amount-negative text-sm" role="alert">
              {dialog.error}
            </div>
          )}
        </div>
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={closeDialog}>
            Anuluj
          </button>
          <button
            type="submit"
            className="btn btn-green inline-flex items-center gap-2"
            disabled={!canSubmitTransfer(dialog)}
          >
            {editing ? (
              <>
                <Pencil size={16} aria-hidden="true" /> Zapisz zmiany
              </>
            ) : (
              <>
                <ArrowLeftRight size={16} aria-hidden="true" /> Przelej środki
              </>
            )}
          </button>
        </div>
      </form>
    </div>
  );
}

export default TransferDialog;
