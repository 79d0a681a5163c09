-- Exceptions with the same name in different blocks are different exceptions.
DECLARE
  past_due EXCEPTION;
BEGIN
  DECLARE
    past_due EXCEPTION;
  BEGIN
    RAISE past_due;
  END;
EXCEPTION
  WHEN past_due THEN
    DBMS_OUTPUT.PUT_LINE('wrong: outer past_due');
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE('OTHERS caught the inner past_due: ' || SQLCODE);
END;
/
BEGIN
  DECLARE
    local_only EXCEPTION;
  BEGIN
    RAISE local_only;
  END;
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE('out of its scope only OTHERS catches it: ' || SQLERRM);
END;
/
