-- With keep_errors TRUE the new error is added on top of the current stack.
DECLARE
  z NUMBER := 0;
  stack VARCHAR2(2000);
BEGIN
  BEGIN
    z := 1 / z;
  EXCEPTION
    WHEN ZERO_DIVIDE THEN
      RAISE_APPLICATION_ERROR(-20002, 'wrapped', TRUE);
  END;
EXCEPTION
  WHEN OTHERS THEN
    stack := DBMS_UTILITY.FORMAT_ERROR_STACK;
    DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM);
    IF INSTR(stack, 'ORA-20002: wrapped') = 1 AND INSTR(stack, 'ORA-01476: divisor is equal to zero') > 0 THEN
      DBMS_OUTPUT.PUT_LINE('both errors on the stack');
    END IF;
END;
/
DECLARE
  z NUMBER := 0;
  stack VARCHAR2(2000);
BEGIN
  BEGIN
    z := 1 / z;
  EXCEPTION
    WHEN ZERO_DIVIDE THEN
      RAISE_APPLICATION_ERROR(-20003, 'replaced');
  END;
EXCEPTION
  WHEN OTHERS THEN
    stack := DBMS_UTILITY.FORMAT_ERROR_STACK;
    IF INSTR(stack, 'ORA-01476') = 0 THEN
      DBMS_OUTPUT.PUT_LINE('default replaces the stack: ' || SQLERRM);
    END IF;
END;
/
