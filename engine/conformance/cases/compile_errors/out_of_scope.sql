-- A block's declarations end with the block.
BEGIN
  DECLARE
    inner_only NUMBER := 1;
  BEGIN
    NULL;
  END;
  inner_only := 2;
END;
/
