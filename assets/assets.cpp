// Resources are added here as the pictures are made.
