-- Units run in order in one session; a failing unit does not stop the script.
BEGIN
  DBMS_OUTPUT.PUT_LINE('first');
END;
/

BEGIN
  DBMS_OUTPUT.PUT_LINE('second, before the error');
  RAISE_APPLICATION_ERROR(-20001, 'second failed');
END;
/
-- between units

begin
  dbms_output.put_line('third');
end;
/
